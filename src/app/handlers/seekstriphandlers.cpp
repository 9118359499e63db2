/*
 * Keeps the seek strip in step with both sessions. The playback session's open state decides which
 * song overview is drawn, and the ringtone session's rows and current song decide the start and
 * end marks. A band edge dragged on the strip goes back into the ringtone session as a typed mark
 * would. The SongOverviews object is a Qt child of this one.
 */
#include "app/handlers/seekstriphandlers.h"

#include "session/playbacksession.h"

#include "app/controls/seekstrip.h"

#include "marking/ringtonesession.h"
#include "overview/songoverviews.h"
#include "platform/engine/mediaplayer.h"
#include "platform/numbers/numbers.h"

namespace tunora {

SeekStripHandlers::SeekStripHandlers(SeekStripControls controls, PlaybackSession &session, RingtoneSession &ringtone, QObject *parent)
    : QObject(parent)
    , m_ui(std::move(controls))
    , m_session(session)
    , m_ringtone(ringtone)
    , m_overviews(new SongOverviews(this))
{
    SeekStrip *strip = m_ui.seekStrip;
    connect(&m_session, &PlaybackSession::openStateChanged, this, &SeekStripHandlers::onOpenStateChanged);
    connect(m_overviews, &SongOverviews::shown, strip, &SeekStrip::setOverview);

    // Marks change by the mark buttons, keys, steps, typed positions and row edits: all of
    // them end in the ringtone session's rows, or in another current song.
    connect(&ringtone, &RingtoneSession::rowsChanged, this, &SeekStripHandlers::showMarks);
    connect(&ringtone, &RingtoneSession::currentSongChanged, this, &SeekStripHandlers::showMarks);

    connect(strip, &SeekStrip::markDragged, &ringtone, [&ringtone](SeekStrip::Edge edge, double seconds) {
        ringtone.enterMark(edge == SeekStrip::Edge::Start ? Mark::Start : Mark::End, seconds);
    });
    // Called once here so the strip shows the current marks before any signal arrives.
    showMarks();
}

// Any state but MediaOpen clears the overview, so closing a song or failing to open one leaves the
// strip without one.
void SeekStripHandlers::onOpenStateChanged(OpenState state)
{
    const PlaybackSession &session = m_session;
    if (state == OpenState::MediaOpen)
        m_overviews->show(session.currentSource(), session.duration());
    else
        m_overviews->showNone();
}

void SeekStripHandlers::showMarks()
{
    const RingtoneSession &rows = m_ringtone;
    const QString song = rows.currentSongName();
    // With no current song the row is -1, and both marks come out absent.
    const int row = song.isEmpty() ? -1 : rows.rowOfSong(song);
    const auto mark = [&](int column) -> std::optional<double> {
        const QString cell = row < 0 ? QString() : rows.cell(row, column);
        if (cell.isEmpty())
            return std::nullopt;
        return numberFromText(cell);
    };
    m_ui.seekStrip->setMarks(mark(MarkedRow::Start), mark(MarkedRow::End));
}

} // namespace tunora
