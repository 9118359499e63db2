/*
 * Keeps the check marks of the option menu items in step with the playback and ringtone sessions.
 * Each trigger runs a command that flips or sets a session's value, and then the items are redrawn
 * from the sessions. Session signals redraw them too, so changes made elsewhere show, and the
 * constructor draws them once at the start.
 */
#include "app/handlers/optionhandlers.h"

#include "session/playbacksession.h"


#include "marking/ringtonesession.h"

#include <QAction>

namespace tunora {

OptionHandlers::OptionHandlers(OptionControls controls, PlaybackSession &session, RingtoneSession &ringtone, QObject *parent)
    : QObject(parent)
    , m_ui(std::move(controls))
    , m_session(session)
    , m_ringtone(ringtone)
{
    OptionControls &ui = m_ui;
    // The items are checkable so their state shows, but the state is the sessions': Qt's own
    // toggle on trigger is overwritten by the session's value once the command has run.
    for (auto [item, chosen] : {std::pair{ui.startMinimisedItem, &OptionHandlers::onStartMinimisedChosen},
                                std::pair{ui.autoPlayItem, &OptionHandlers::onAutoPlayChosen},
                                std::pair{ui.randomItem, &OptionHandlers::onRandomChosen},
                                std::pair{ui.loopItem, &OptionHandlers::onLoopChosen}}) {
        connect(item, &QAction::triggered, this, [this, chosen = chosen] {
            (this->*chosen)();
            showOptions();
            showPlayMode(m_session.playMode());
        });
    }
    // The effect items change only ringtone options, so only showOptions() redraws.
    for (QAction *item : {ui.fadeInItem, ui.fadeOutItem, ui.evenLoudnessItem}) {
        connect(item, &QAction::triggered, this, [this, item] {
            onEffectChosen(item);
            showOptions();
        });
    }
    connect(&m_session, &PlaybackSession::playModeChanged, this, &OptionHandlers::showPlayMode);
    connect(&m_ringtone, &RingtoneSession::optionsChanged, this, &OptionHandlers::showOptions);
    showPlayMode(m_session.playMode());
    showOptions();
}

void OptionHandlers::onStartMinimisedChosen()
{
    // Takes effect at the next start; the window stays as it is.
    RingtoneSession &ringtone = m_ringtone;
    // Flips the session's value, not the item's check state, which the trigger has already
    // changed.
    ringtone.setStartMinimised(!ringtone.startMinimised());
}

void OptionHandlers::onAutoPlayChosen()
{
    RingtoneSession &ringtone = m_ringtone;
    ringtone.setAutoPlay(!ringtone.autoPlay());
}

void OptionHandlers::onRandomChosen()
{
    PlaybackSession &session = m_session;
    // Random goes to Loop; any other mode, Loop included, goes to Random.
    session.setPlayMode(session.playMode() == PlayMode::Random ? PlayMode::Loop : PlayMode::Random);
}

void OptionHandlers::onLoopChosen()
{
    // Choosing loop while in loop stays in loop, and writes it again.
    m_session.setPlayMode(PlayMode::Loop);
}

void OptionHandlers::onEffectChosen(QAction *item)
{
    const OptionControls &ui = m_ui;
    // Any item that is neither fade item counts as even loudness.
    const SavedSettings::Effect effect = item == ui.fadeInItem ? SavedSettings::Effect::FadeIn
        : item == ui.fadeOutItem                                ? SavedSettings::Effect::FadeOut
                                                                : SavedSettings::Effect::EvenLoudness;
    RingtoneSession &ringtone = m_ringtone;
    ringtone.setEffect(effect, !ringtone.isEffectOn(effect));
}

void OptionHandlers::showPlayMode(PlayMode mode)
{
    // At most one of the two is checked; a mode other than these two leaves both unchecked.
    m_ui.randomItem->setChecked(mode == PlayMode::Random);
    m_ui.loopItem->setChecked(mode == PlayMode::Loop);
}

void OptionHandlers::showOptions()
{
    const OptionControls &ui = m_ui;
    const RingtoneSession &ringtone = m_ringtone;
    ui.startMinimisedItem->setChecked(ringtone.startMinimised());
    ui.autoPlayItem->setChecked(ringtone.autoPlay());
    ui.fadeInItem->setChecked(ringtone.isEffectOn(SavedSettings::Effect::FadeIn));
    ui.fadeOutItem->setChecked(ringtone.isEffectOn(SavedSettings::Effect::FadeOut));
    ui.evenLoudnessItem->setChecked(ringtone.isEffectOn(SavedSettings::Effect::EvenLoudness));
}

} // namespace tunora
