/*
 * Turns the session's play state and opened song into what each attached TransportDisplay shows,
 * and turns a button pressed on a display into a session command. The constructor reads the
 * present state once, then follows playStateChanged and songOpened. attach hands a new display the
 * current title and status at once, so it need not wait for a change. Only the status is cached,
 * in m_status, and only a change of it is passed on; the title is read afresh from the session
 * every time.
 */
#include "app/desktop/mediatransport.h"

#include "platform/engine/mediaplayer.h"
#include "platform/files/filenames.h"
#include "session/playbacksession.h"

namespace tunora {

namespace {

// Every state but Transitioning decides the status on its own; Undefined is shown as Closed.
TransportStatus statusOf(PlayState state, TransportStatus before)
{
    switch (state) {
    case PlayState::Playing:
        return TransportStatus::Playing;
    case PlayState::Paused:
        return TransportStatus::Paused;
    case PlayState::Stopped:
        return TransportStatus::Stopped;
    case PlayState::Undefined:
        return TransportStatus::Closed;
    case PlayState::Transitioning:
        // Between two songs: what showed before holds, so the overlay does not flicker.
        break;
    }
    // Reached from Transitioning, e.g. Playing then Transitioning still gives Playing.
    return before;
}

} // namespace

// Closed is the fallback here, so a session that is Transitioning when this is built starts out as
// Closed.
MediaTransport::MediaTransport(PlaybackSession &session, QObject *parent)
    : QObject(parent)
    , m_session(session)
    , m_status(statusOf(session.playState(), TransportStatus::Closed))
{
    // The fallback passed is m_status, the status last shown, which Transitioning then keeps.
    connect(&session, &PlaybackSession::playStateChanged, this,
            [this](PlayState state) { showStatus(statusOf(state, m_status)); });
    connect(&session, &PlaybackSession::songOpened, this, &MediaTransport::showTitle);
}

QString MediaTransport::title() const
{
    return displayFileName(m_session.openedSongName());
}

void MediaTransport::attach(TransportDisplay *display)
{
    // A null display or one already attached is ignored, so no display is listed twice or told of
    // each change twice.
    if (!display || m_displays.contains(display))
        return;
    m_displays.append(display);
    // A new display gets the present title and status straight away; otherwise it would show
    // nothing until the next song or play-state change.
    display->showTitle(title());
    display->showStatus(m_status);
}

void MediaTransport::detach(TransportDisplay *display)
{
    // removeAll also accepts a display that was never attached, and then changes nothing.
    m_displays.removeAll(display);
}

void MediaTransport::press(TransportButton button)
{
    // The overlay asks for Play or Pause by what it showed; the player may have moved on
    // since, so each is done only where it changes something.
    const bool playing = m_session.playState() == PlayState::Playing;
    switch (button) {
    case TransportButton::Play:
        if (!playing)
            m_session.playPause();
        break;
    case TransportButton::Pause:
        if (playing)
            m_session.playPause();
        break;
    case TransportButton::PlayPause:
        m_session.playPause();
        break;
    case TransportButton::Stop:
        m_session.stop();
        break;
    case TransportButton::Next:
        m_session.next();
        break;
    case TransportButton::Previous:
        m_session.previous();
        break;
    }
}

void MediaTransport::showStatus(TransportStatus status)
{
    // Unchanged statuses are dropped: Paused, then Transitioning, then Paused again reaches the
    // displays once.
    if (status == m_status)
        return;
    m_status = status;
    // std::as_const keeps the QList from detaching while it is walked.
    for (TransportDisplay *display : std::as_const(m_displays))
        display->showStatus(status);
}

void MediaTransport::showTitle()
{
    // Read once and sent to every display, with no check against what they show.
    const QString now = title();
    for (TransportDisplay *display : std::as_const(m_displays))
        display->showTitle(now);
}

} // namespace tunora
