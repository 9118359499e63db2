/*
 * Computes what the desktop's media controls see of the session on every read, and announces
 * changes in batches. Each session signal only schedules an announcement; the queued announce
 * compares the full property map with m_announced and emits propertiesChanged with just the keys
 * that differ. The play-status string is the one value held, so that Transitioning can keep the
 * status shown before it. m_openedSongs counts MediaOpen events to give every opened song a track
 * id of its own, and seeks are passed on at once, in microseconds.
 */
#include "app/desktop/mpris/mprisstate.h"

#include "platform/engine/mediaplayer.h"
#include "platform/files/filenames.h"
#include "platform/files/fileurl.h"
#include "session/playbacksession.h"

#include <QTimer>

#include <cmath>

namespace tunora {

namespace {

const QString kPlaying = QStringLiteral("Playing");
const QString kPaused = QStringLiteral("Paused");
const QString kStopped = QStringLiteral("Stopped");

// Seconds to whole microseconds; NaN, infinity, zero and negatives all give 0: 1.5 gives 1500000.
qint64 microseconds(double seconds)
{
    return std::isfinite(seconds) && seconds > 0 ? qint64(std::llround(seconds * 1e6)) : 0;
}

} // namespace

MprisState::MprisState(PlaybackSession &session, QObject *parent)
    : QObject(parent)
    , m_session(session)
{
    // Transitioning and Undefined both start as Stopped, as there is no earlier status to keep.
    const PlayState now = session.playState();
    m_status = now == PlayState::Playing ? kPlaying : now == PlayState::Paused ? kPaused : kStopped;
    // A song open before this object was built counts as the first, so its track id is 1.
    if (!session.currentSource().isEmpty())
        m_openedSongs = 1;
    // The starting values count as already announced, so the first announce reports only what
    // changed after construction.
    m_announced = announcedProperties();

    connect(&session, &PlaybackSession::openStateChanged, this, [this](OpenState state) {
        // Only MediaOpen raises the count; the other open states still schedule an announcement.
        if (state == OpenState::MediaOpen)
            ++m_openedSongs;
        scheduleAnnouncement();
    });
    connect(&session, &PlaybackSession::playStateChanged, this, &MprisState::onPlayStateChanged);
    // Seeks are emitted at once, not batched, with the position read right after the jump.
    connect(&session, &PlaybackSession::seeked, this, [this] { Q_EMIT seeked(positionMicroseconds()); });
    connect(&session, &PlaybackSession::playModeChanged, this, &MprisState::scheduleAnnouncement);
    connect(&session, &PlaybackSession::volumeChanged, this, &MprisState::scheduleAnnouncement);
    connect(&session, &PlaybackSession::songOpened, this, &MprisState::scheduleAnnouncement);
    // A new song folder decides whether there is anything to play or skip to.
    connect(&session, &PlaybackSession::songsChanged, this, &MprisState::scheduleAnnouncement);
}

void MprisState::onPlayStateChanged(PlayState state)
{
    switch (state) {
    case PlayState::Playing:
        m_status = kPlaying;
        break;
    case PlayState::Paused:
        m_status = kPaused;
        break;
    case PlayState::Stopped:
    // MPRIS has only three statuses, so Undefined shares Stopped.
    case PlayState::Undefined:
        m_status = kStopped;
        break;
    // m_status stays as it was: Playing remains Playing across the change to the next song.
    case PlayState::Transitioning:
        break;
    }
    scheduleAnnouncement();
}

QString MprisState::playbackStatus() const
{
    return m_status;
}

QString MprisState::loopStatus() const
{
    return m_session.playMode() == PlayMode::Loop ? QStringLiteral("Playlist") : QStringLiteral("None");
}

bool MprisState::shuffle() const
{
    return m_session.playMode() == PlayMode::Random;
}

QDBusObjectPath MprisState::trackId() const
{
    // NoTrack is the MPRIS path for no current track; otherwise the path carries the open count,
    // e.g. the third song opened is /tunora/track/3, which lets SetPosition tell it from the song
    // before.
    if (m_session.currentSource().isEmpty())
        return QDBusObjectPath(QStringLiteral("/org/mpris/MediaPlayer2/TrackList/NoTrack"));
    return QDBusObjectPath(QStringLiteral("/tunora/track/%1").arg(m_openedSongs));
}

QVariantMap MprisState::metadata() const
{
    QVariantMap data;
    data.insert(QStringLiteral("mpris:trackid"), QVariant::fromValue(trackId()));
    const FilePath source = m_session.currentSource();
    if (source.isEmpty())
        return data;
    // mpris:length is left out while the length is unknown, rather than sent as 0.
    if (const qint64 length = lengthMicroseconds(); length > 0)
        data.insert(QStringLiteral("mpris:length"), length);
    // The list's song that opened last; one outside the song-file list is left to its URL.
    if (const QString title = displayFileName(m_session.openedSongName()); !title.isEmpty())
        data.insert(QStringLiteral("xesam:title"), title);
    // The URL goes in whenever a song is open, whether or not a title was found.
    data.insert(QStringLiteral("xesam:url"), fileUrlOf(source));
    return data;
}

double MprisState::volume() const
{
    // The session's 0..100 becomes 0..1: 46 gives 0.46.
    return m_session.volume() / 100.0;
}

qint64 MprisState::positionMicroseconds() const
{
    return microseconds(m_session.position());
}

qint64 MprisState::lengthMicroseconds() const
{
    return microseconds(m_session.duration());
}

bool MprisState::canPlay() const
{
    // Something can play when the list has songs or one is already open.
    return m_session.itemCount() > 0 || !m_session.currentSource().isEmpty();
}

bool MprisState::canPause() const
{
    return !m_session.currentSource().isEmpty();
}

bool MprisState::canSeek() const
{
    // Seeking needs an open song with a known length.
    return canPause() && lengthMicroseconds() > 0;
}

bool MprisState::canGoNext() const
{
    // Random play picks from the song-file list, the player's next from its playlist:
    // both are filled by the same scan.
    return m_session.itemCount() > 0;
}

bool MprisState::canGoPrevious() const
{
    // Going back uses the same list as going forward, so the two are always possible together.
    return canGoNext();
}

// announce compares just these keys; a property left out of this map is never announced as
// changed.
QVariantMap MprisState::announcedProperties() const
{
    return {
        {QStringLiteral("PlaybackStatus"), playbackStatus()},
        {QStringLiteral("LoopStatus"), loopStatus()},
        {QStringLiteral("Shuffle"), shuffle()},
        {QStringLiteral("Metadata"), metadata()},
        {QStringLiteral("Volume"), volume()},
        {QStringLiteral("CanPlay"), canPlay()},
        {QStringLiteral("CanPause"), canPause()},
        {QStringLiteral("CanSeek"), canSeek()},
        {QStringLiteral("CanGoNext"), canGoNext()},
        {QStringLiteral("CanGoPrevious"), canGoPrevious()},
    };
}

void MprisState::scheduleAnnouncement()
{
    // Any number of signals before the timer fires give one announce, e.g. songOpened,
    // openStateChanged and playStateChanged from one song change give a single propertiesChanged.
    if (m_announcementDue)
        return;
    m_announcementDue = true;
    // Queued: the window's own handlers of the same event (songNameLabel after a song opened) run first.
    QTimer::singleShot(0, this, &MprisState::announce);
}

void MprisState::announce()
{
    // Cleared first, so a change raised while announcing schedules another pass.
    m_announcementDue = false;
    const QVariantMap now = announcedProperties();
    QVariantMap changed;
    for (auto it = now.begin(); it != now.end(); ++it) {
        // Values are compared as QVariants; Metadata is one nested map, so any change inside it
        // sends the whole map.
        if (m_announced.value(it.key()) != it.value())
            changed.insert(it.key(), it.value());
    }
    // Replaced even when nothing changed, so the next compare starts from the values just read.
    m_announced = now;
    if (!changed.isEmpty())
        Q_EMIT propertiesChanged(changed);
}

} // namespace tunora
