/*
 * A media player with no engine behind it: each transport call is logged, and open() moves the
 * current item and, when synchronousEvents is on, emits MediaOpen and Playing or hands over to
 * fail(). m_switches counts opens. finishCurrentByItself and fail read it before emitting, so when
 * a handler opens another item meanwhile, they stop their own follow-up. fail marks every index
 * that holds the failed file. While some index is unmarked it moves on as a finished song does;
 * once all are marked it clears the marks and stops.
 */
#include "fakeplayer.h"

namespace tunora::test {

void FakePlayer::emitMediaOpen()
{
    Q_EMIT openStateChanged(OpenState::MediaOpen);
}

void FakePlayer::emitPlayState(PlayState state)
{
    m_state = state;
    Q_EMIT playStateChanged(state);
}

void FakePlayer::finishCurrentByItself()
{
    if (m_playlist.isEmpty())
        return;
    // The index wraps: with three items, 2 becomes 0, and -1 becomes 0.
    m_current = (m_current + 1) % int(m_playlist.size());
    m_position = 0;
    const quint64 switches = m_switches;
    emitPlayState(PlayState::Transitioning);
    // If a Transitioning handler already switched, advancingByItself is not emitted.
    if (switches == m_switches)
        Q_EMIT advancingByItself();
    if (switches != m_switches)
        return; // a handler played another item
    // An unplayable next item goes back to fail; each fail marks at least one more index, so the
    // chain ends.
    if (unplayable.contains(m_playlist.at(m_current))) {
        fail();
        return;
    }
    m_failedInRound.clear();
    emitMediaOpen();
    emitPlayState(PlayState::Playing);
}

void FakePlayer::setPlaylist(const QList<FilePath> &paths)
{
    m_playlist = paths;
    // With -1, play() starts at item 0 and duration() reports -1.
    m_current = -1;
    m_failedInRound.clear();
}

void FakePlayer::playItem(int index)
{
    m_log.append(QStringLiteral(u"playItem ") + QString::number(index));
    if (index >= 0 && index < m_playlist.size())
        open(index);
}

void FakePlayer::play()
{
    m_log.append(QStringLiteral(u"play"));
    // Paused resumes without reopening; Playing is left alone.
    if (m_state == PlayState::Paused)
        changeState(PlayState::Playing);
    else if (m_state != PlayState::Playing && !m_playlist.isEmpty())
        open(m_current < 0 ? 0 : m_current);
}

void FakePlayer::pause()
{
    m_log.append(QStringLiteral(u"pause"));
    if (m_state == PlayState::Playing)
        changeState(PlayState::Paused);
}

void FakePlayer::stop()
{
    m_log.append(QStringLiteral(u"stop"));
    m_position = 0;
    changeState(PlayState::Stopped);
}

void FakePlayer::next()
{
    m_log.append(QStringLiteral(u"next"));
    if (!m_playlist.isEmpty())
        open((m_current + 1) % int(m_playlist.size()));
}

void FakePlayer::previous()
{
    m_log.append(QStringLiteral(u"previous"));
    const int count = int(m_playlist.size());
    // From the first item, or from none, previous wraps to the last.
    if (count > 0)
        open(m_current <= 0 ? count - 1 : m_current - 1);
}

void FakePlayer::setCurrentPosition(double seconds)
{
    m_log.append(QStringLiteral(u"setCurrentPosition ") + QString::number(seconds));
    m_position = seconds < 0 ? 0 : seconds;
    if (synchronousEvents)
        Q_EMIT seeked();
}

void FakePlayer::open(int index)
{
    // Counted first, so code that emits before this call can tell that a switch happened.
    ++m_switches;
    m_current = index;
    m_position = 0;
    if (unplayable.contains(m_playlist.at(index))) {
        // Without synchronous events it only waits in Transitioning.
        m_state = PlayState::Transitioning;
        if (synchronousEvents)
            fail();
        return;
    }
    m_state = PlayState::Playing;
    if (synchronousEvents) {
        m_failedInRound.clear();
        emitMediaOpen();
        emitPlayState(PlayState::Playing);
    }
}

void FakePlayer::fail()
{
    m_log.append(QStringLiteral(u"failed ") + QString::number(m_current));
    const quint64 switches = m_switches;
    Q_EMIT openStateChanged(OpenState::MediaFailed);
    if (switches != m_switches)
        return; // a handler played another item
    const FilePath failed = m_playlist.at(m_current);
    // Playlist [a, b, a] with a unplayable: indexes 0 and 2 are marked, two of three, so playback
    // moves on.
    for (int i = 0; i < m_playlist.size(); ++i) {
        if (m_playlist.at(i) == failed)
            m_failedInRound.insert(i);
    }
    if (m_failedInRound.size() < m_playlist.size()) {
        finishCurrentByItself();
        return;
    }
    m_failedInRound.clear();
    m_position = 0;
    emitPlayState(PlayState::Stopped);
}

void FakePlayer::changeState(PlayState state)
{
    m_state = state;
    // Unlike emitPlayState, this emits only with synchronousEvents on.
    if (synchronousEvents)
        Q_EMIT playStateChanged(state);
}

} // namespace tunora::test
