/*
 * Binds the window's playback controls to the playback and ringtone sessions in both directions.
 * Double-clicks and the four menu items go into the sessions. The sessions' signals come back as
 * the song-file list's selection, the song name label's text and the play/pause item's icon. Both
 * play handlers read the view's selection when they are called, not a clicked index, so the
 * window's Enter keys and the ringtone session's signal can reuse them.
 */
#include "app/handlers/playbackhandlers.h"

#include "app/controls/namelabel.h"
#include "session/playbacksession.h"

#include "app/controls/leftdoubleclick.h"
#include "app/controls/listselection.h"
#include "app/controls/menuskin.h"
#include "app/controls/artwork.h"

#include "marking/ringtonesession.h"

#include <QAction>
#include <QLabel>
#include <QListView>
#include <QTreeView>

namespace tunora {

PlaybackHandlers::PlaybackHandlers(PlaybackControls controls, PlaybackSession &session, RingtoneSession &ringtone, QObject *parent)
    : QObject(parent)
    , m_ui(std::move(controls))
    , m_session(session)
    , m_ringtone(ringtone)
{
    // `ui` refers to the member m_ui, not the moved-from argument, so the lambda below that
    // captures it by reference stays valid while this object, its connection context, lives.
    PlaybackControls &ui = m_ui;
    // Only the user's left double-click plays; the program's selection changes never do.
    acceptOnlyLeftDoubleClicks(ui.songFileList);
    acceptOnlyLeftDoubleClicks(ui.songListView);
    connect(ui.songFileList, &QListView::doubleClicked, this, &PlaybackHandlers::playEntry);
    connect(ui.songListView, &QTreeView::doubleClicked, this, &PlaybackHandlers::songListDoubleClicked);
    connect(ui.playPauseItem, &QAction::triggered, &session, &PlaybackSession::playPause);
    connect(ui.stopItem, &QAction::triggered, &session, &PlaybackSession::stop);
    connect(ui.previousItem, &QAction::triggered, &session, &PlaybackSession::previous);
    connect(ui.nextItem, &QAction::triggered, &session, &PlaybackSession::next);
    // A row whose song the song-file list does not hold plays the entry chosen there.
    connect(&ringtone, &RingtoneSession::unlistedRowPlayed, this, &PlaybackHandlers::playEntry);

    // Only left double-clicks play, so this selection change made by the program never starts a
    // song again.
    connect(&session, &PlaybackSession::entryChosen, this, [&ui](int entry) { selectRow(ui.songFileList, entry); });
    connect(&ringtone, &RingtoneSession::currentSongChanged, ui.songNameLabel, &NameLabel::setName);
    // Both signals set the same icon; whichever arrives last decides it.
    connect(&session, &PlaybackSession::playPauseChosen, this, &PlaybackHandlers::showPlayPauseChosen);
    connect(&session, &PlaybackSession::playStateChanged, this, &PlaybackHandlers::showPlayState);
}

void PlaybackHandlers::playEntry()
{
    m_session.playItem(selectedRow(m_ui.songFileList));
}

void PlaybackHandlers::songListDoubleClicked()
{
    m_ringtone.playRowFromStart(selectedRow(m_ui.songListView));
}

void PlaybackHandlers::showPlayPauseChosen(bool playing)
{
    MenuSkin::setItemIcon(m_ui.playPauseItem, playing ? MenuIcon::Pause : MenuIcon::Play);
}

void PlaybackHandlers::showPlayState(PlayState state)
{
    // Any other state leaves the icon as it was.
    if (state == PlayState::Stopped || state == PlayState::Paused)
        MenuSkin::setItemIcon(m_ui.playPauseItem, MenuIcon::Play);
    if (state == PlayState::Playing)
        MenuSkin::setItemIcon(m_ui.playPauseItem, MenuIcon::Pause);
}

} // namespace tunora
