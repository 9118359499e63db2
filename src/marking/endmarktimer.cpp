#include "endmarktimer.h"

#include "endmarkplan.h"

#include "ringtonesession.h"

#include "platform/numbers/numbers.h"
#include "session/playbacksession.h"

#include <QTimer>

namespace tunora {

EndMarkTimer::EndMarkTimer(PlaybackSession &playback, const RingtoneSession &ringtone, QTimer &ticker,
                           QObject *parent)
    : QObject(parent)
    , m_playback(playback)
    , m_ringtone(ringtone)
    , m_ticker(ticker)
{
    m_ticker.stop();
    m_ticker.setSingleShot(true);
    m_ticker.setTimerType(Qt::PreciseTimer);
    connect(&m_ticker, &QTimer::timeout, this, &EndMarkTimer::check);

    connect(&m_playback, &PlaybackSession::playStateChanged, this, &EndMarkTimer::checkSoon);
    connect(&m_playback, &PlaybackSession::openStateChanged, this, &EndMarkTimer::checkSoon);
    // The seek bar of the player's face, too: a jump past the end mark stops at once.
    connect(&m_playback, &PlaybackSession::seeked, this, &EndMarkTimer::checkSoon);
    // Marks typed, stepped or taken, and rows added, moved or removed.
    connect(&m_ringtone, &RingtoneSession::rowsChanged, this, &EndMarkTimer::checkSoon);
}

void EndMarkTimer::arm()
{
    m_armed = true;
    checkSoon();
}

void EndMarkTimer::disarm()
{
    m_armed = false;
    m_ticker.stop();
}

void EndMarkTimer::checkSoon()
{
    if (m_armed)
        m_ticker.start(0);
}

void EndMarkTimer::check()
{
    if (!m_armed)
        return;
    const QString song = m_ringtone.currentSongName();
    const int row = song.isEmpty() ? -1 : m_ringtone.rowOfSong(song);
    if (row < 0) {
        m_ticker.start(kIdlePollInterval);
        return;
    }
    const double position = m_playback.position();
    const float endMark = numberFromText(m_ringtone.cell(row, MarkedRow::End));
    if (endMarkReached(position, endMark)) {
        // Disarmed first: whatever the stop sets off may arm the timer anew.
        disarm();
        m_playback.stop();
        return;
    }
    const bool advancing = m_playback.playState() == PlayState::Playing;
    m_ticker.start(delayToNextCheck(position, endMark, advancing, kPollInterval));
}

} // namespace tunora
