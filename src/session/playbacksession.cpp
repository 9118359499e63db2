/*
 * Sits between the widgets and the MediaPlayer: commands become player calls, and player reports
 * become signals. A folder, whether chosen directly or reached through open(), is stored in the
 * settings and scanned with the stored music formats. setSongs then hands the result to the player
 * as its playlist and forgets which items failed. In random mode, next, previous and the player's
 * own advance are replaced by a random playItem. Open-state reports mark failed items, or name the
 * song that opened. Volume and mute are cached, so setting a value already held emits nothing.
 */
#include "playbacksession.h"

#include "library/folderscan.h"
#include "platform/files/fileio.h"
#include "platform/files/filenames.h"
#include "platform/files/hostpaths.h"
#include "platform/startuptrace.h"

#include <QtGlobal>

namespace tunora {

namespace {

// The refusal text for a path that is missing or cannot be read, with the path as shown to the
// user filled in.
QString unreadableText(const QString &shownPath)
{
    return QStringLiteral(u"无法打开歌曲：%1\n文件不存在或不可读取。").arg(shownPath);
}

} // namespace

PlaybackSession::PlaybackSession(MediaPlayer &player, const FilePath &programDirectory, QObject *parent)
    : QObject(parent)
    , m_player(player)
    , m_programDirectory(programDirectory)
    , m_settings(programDirectory)
    , m_volume(player.volume())
    , m_muted(player.isMuted())
    , m_random(std::random_device{}())
{
    // The session's own handlers are connected before the forwarding connections, and Qt calls a
    // signal's direct connections in the order they were made. So by the time listeners see
    // openStateChanged, m_unplayable is already updated and entryChosen has already been sent.
    connect(&m_player, &MediaPlayer::openStateChanged, this, &PlaybackSession::onOpenStateChanged);
    connect(&m_player, &MediaPlayer::playStateChanged, this, &PlaybackSession::onPlayStateChanged);
    connect(&m_player, &MediaPlayer::advancingByItself, this, &PlaybackSession::onAdvancingByItself);
    connect(&m_player, &MediaPlayer::openStateChanged, this, &PlaybackSession::openStateChanged);
    connect(&m_player, &MediaPlayer::playStateChanged, this, &PlaybackSession::playStateChanged);
    connect(&m_player, &MediaPlayer::seeked, this, &PlaybackSession::seeked);
}

QStringList PlaybackSession::songNames() const
{
    QStringList names;
    names.reserve(m_songs.size());
    for (const FilePath &song : m_songs)
        names.append(song.fileName());
    return names;
}

int PlaybackSession::lastIndexOfName(const QString &name) const
{
    for (int i = int(m_songs.size()) - 1; i >= 0; --i) {
        if (m_songs[i].fileName() == name)
            return i;
    }
    return -1;
}

void PlaybackSession::useSongFolder(const FilePath &folder)
{
    // "/music" becomes "/music/", so the scan and the settings file get the same text a stored
    // folder reads back as.
    m_songFolder = withTrailingSeparator(folder);
    rescan();
}

void PlaybackSession::refresh()
{
    // A refresh before any folder is chosen adopts the program's folder and keeps it from then on.
    if (m_songFolder.isEmpty())
        m_songFolder = withTrailingSeparator(m_programDirectory);
    rescan();
}

void PlaybackSession::rescan()
{
    // The folder is stored and announced before the scan, so a folder that lists no songs is still
    // saved and shown.
    m_settings.setSongFolder(m_songFolder);
    Q_EMIT songFolderChanged(m_songFolder);
    QList<FilePath> songs = scanFolder(m_songFolder, m_settings.musicFormats());
    // Only the first scan marks the "scan" start-up stage; later rescans write nothing.
    TUNORA_STARTUP_STAGE_ONCE("scan");
    setSongs(std::move(songs));
}

void PlaybackSession::setSongs(QList<FilePath> songs)
{
    m_songs = std::move(songs);
    // The set's indexes belong to the old list, so they go with it. The player gets this same
    // list, so view rows and player items keep the same indexes.
    m_unplayable.clear();
    m_player.setPlaylist(m_songs);
    Q_EMIT songsChanged();
}


void PlaybackSession::setPlayMode(PlayMode mode)
{
    m_playMode = mode;
    m_settings.setPlayMode(mode);
    Q_EMIT playModeChanged(mode);
}

void PlaybackSession::setVolume(int percent)
{
    // Clamped first: 150 becomes 100, and when that equals the current volume nothing is sent.
    percent = qBound(0, percent, 100);
    if (percent == m_volume)
        return;
    m_volume = percent;
    m_player.setVolume(percent);
    Q_EMIT volumeChanged(percent);
}

void PlaybackSession::setMuted(bool muted)
{
    if (muted == m_muted)
        return;
    m_muted = muted;
    m_player.setMuted(muted);
    Q_EMIT mutedChanged(muted);
}

void PlaybackSession::playItem(int index)
{
    // Checked before entryChosen, so the song-file list never selects a row the player will not
    // open.
    if (index < 0 || index >= m_songs.size())
        return; // the player ignores it: nothing will open
    Q_EMIT entryChosen(index);
    m_player.playItem(index);
}

void PlaybackSession::randomPick()
{
    if (m_songs.isEmpty())
        return;
    // Both bounds are inclusive: five songs give an index from 0 to 4.
    std::uniform_int_distribution<int> pick(0, int(m_songs.size()) - 1);
    playItem(pick(m_random));
}

void PlaybackSession::next()
{
    if (m_playMode == PlayMode::Random)
        randomPick();
    else
        m_player.next();
}

void PlaybackSession::previous()
{
    if (m_playMode == PlayMode::Random)
        randomPick();
    else
        m_player.previous();
}

void PlaybackSession::playPause()
{
    // The signal carries the requested state at once. When paused it emits true before the
    // player's own playStateChanged arrives.
    const bool playing = m_player.playState() == PlayState::Playing;
    if (playing)
        m_player.pause();
    else
        m_player.play();
    Q_EMIT playPauseChosen(!playing);
}

void PlaybackSession::play()
{
    m_player.play();
}

void PlaybackSession::stop()
{
    m_player.stop();
}

void PlaybackSession::seek(double seconds)
{
    m_player.setCurrentPosition(seconds);
}

bool PlaybackSession::openFiles(const QList<FilePath> &paths)
{
    // Stops at the first path that opens, so later paths are never tried. Each earlier failure has
    // already sent its own openRefused.
    for (const FilePath &path : paths) {
        if (open(path))
            return true;
    }
    return false;
}

bool PlaybackSession::open(const FilePath &path)
{
    const FilePath file = absolutePath(path);
    const QString shown = displayPath((file.isEmpty() ? path : file).text());
    // A path with no absolute form counts as unreadable, and its message then shows the path as
    // given. The ReadFile is opened only as a test and closed at the end of the statement.
    if (file.isEmpty() || !ReadFile(file).isOpen()) {
        Q_EMIT openRefused(unreadableText(shown));
        return false;
    }
    const QString name = file.fileName();
    const MusicFormats formats = m_settings.musicFormats();
    // A song the folder's list would not show could not be double-clicked either.
    if (!formats.listsName(name)) {
        Q_EMIT openRefused(QStringLiteral(u"无法播放歌曲：%1\n它的格式不在音乐格式（%2）之中。").arg(shown, formats.text));
        return false;
    }
    // Rescans the whole folder and replaces the list, so the entry is looked up by file name in
    // the new list.
    useSongFolder(file.folder());
    const int entry = int(songNames().indexOf(name));
    if (entry < 0) { // gone between the check and the scan
        Q_EMIT openRefused(unreadableText(shown));
        return false;
    }
    playItem(entry);
    return true;
}

void PlaybackSession::onOpenStateChanged(OpenState state)
{
    if (state == OpenState::MediaFailed) {
        // A folder scanned under an extension listed twice holds each file twice: every
        // copy of the failed file is as unplayable as the one the player opened.
        const FilePath failed = m_player.currentSource();
        for (int i = 0; i < m_songs.size(); ++i) {
            if (m_songs[i] == failed)
                m_unplayable.insert(i);
        }
        return;
    }
    if (state != OpenState::MediaOpen)
        return;
    // The entry is found by the source's file name, taking the last match. A source not in the
    // current list selects and announces nothing.
    const int match = lastIndexOfName(m_player.currentSource().fileName());
    if (match < 0)
        return;
    Q_EMIT entryChosen(match);
    m_openedSongName = songName(match);
    Q_EMIT songOpened(m_openedSongName);
}

void PlaybackSession::onPlayStateChanged(PlayState state)
{
    // Once any song reaches Playing, every item is a candidate for the random advance again.
    if (state == PlayState::Playing)
        m_unplayable.clear();
}

void PlaybackSession::onAdvancingByItself()
{
    // In loop mode the player's own move to the next item stands.
    if (m_playMode != PlayMode::Random)
        return;
    // The player's own move to the next song becomes a random one, among the songs not yet
    // found unplayable; with none left the player's own round ends it.
    QList<int> candidates;
    // With four songs of which items 1 and 3 failed, the candidates are 0 and 2.
    for (int i = 0; i < m_songs.size(); ++i) {
        if (!m_unplayable.contains(i))
            candidates.append(i);
    }
    if (candidates.isEmpty())
        return;
    std::uniform_int_distribution<int> pick(0, int(candidates.size()) - 1);
    playItem(candidates[pick(m_random)]);
}

} // namespace tunora
