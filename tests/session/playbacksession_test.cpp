/*
 * Tests PlaybackSession over FakePlayer, which logs each call it gets as text and lets a test
 * drive the player's own behaviour, such as finishing a song by itself or failing the files listed
 * as unplayable. The fixture keeps the settings file in a temporary program folder; writeFormats
 * and stored reach it through session.settings().file(), so a test sets the extensions a scan
 * accepts and reads back what the session saved. Assertions look at the player's log, playlist and
 * state, and at QSignalSpy records of the session's signals.
 */
#include "session/playbacksession.h"

#include "support/fakeplayer.h"
#include "support/filepaths.h"
#include "support/songfolder.h"

#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace tunora;
using namespace tunora::test;

namespace {

// Counting playItem entries tells the session's own picks apart from the player's next and
// previous calls.
int playItemCalls(const FakePlayer &player)
{
    int count = 0;
    for (const QString &call : player.log())
        count += call.startsWith(QStringLiteral("playItem")) ? 1 : 0;
    return count;
}

} // namespace

// The session on its own, over a player without an engine: no window anywhere.
class Session : public ::testing::Test {
protected:
    QTemporaryDir programDir;
    FakePlayer player;
    // Members are built in declaration order, so the folder and the player exist before the
    // session takes the folder's path and a reference to the player.
    PlaybackSession session{player, FilePath(programDir.path())};

    // The formats written here decide which files a later folder scan or openFiles accepts;
    // "mp3,wma" below keeps notes.txt out of the list.
    void writeFormats(const QString &formats)
    {
        session.settings().file().write(QStringLiteral(u"音乐格式"), QStringLiteral(u"格式"), formats);
    }
    QString stored(const QString &section, const QString &key = QStringLiteral(u"参数")) const
    {
        return session.settings().file().read(section, key);
    }
};

TEST_F(Session, AFolderIsScannedIntoOneListThatThePlayerPlaysAndStoredWithItsSeparator)
{
    SongFolder songs;
    songs.addFiles({QStringLiteral("a.mp3"), QStringLiteral("b.wma"), QStringLiteral("notes.txt")});
    writeFormats(QStringLiteral("mp3,wma"));
    QSignalSpy changed(&session, &PlaybackSession::songsChanged);

    QString withoutSeparator = songs.path();
    // The trailing separator is dropped so the check below shows the session adds it back.
    withoutSeparator.chop(1);
    session.useSongFolder(FilePath(withoutSeparator));

    EXPECT_EQ(session.songFolder().text(), songs.path());
    EXPECT_EQ(stored(QStringLiteral(u"歌曲目录"), QStringLiteral(u"路径")), FilePath(songs.path()).userText());
    EXPECT_EQ(session.songNames(), QStringList({QStringLiteral("b.wma"), QStringLiteral("a.mp3")}));
    EXPECT_EQ(player.playlist(), session.songs());
    // Scanning a folder sends songsChanged once.
    EXPECT_EQ(changed.size(), 1);
}

TEST_F(Session, RefreshWithoutAFolderTakesTheProgramsFolder)
{
    session.refresh();
    EXPECT_EQ(session.songFolder().text(), programDir.path() + QLatin1Char('/'));
}

TEST_F(Session, TheLastSongOfANameIsTheOneItGoesBy)
{
    session.setSongs(filePaths({QStringLiteral("/x/a.mp3"), QStringLiteral("/y/b.mp3"), QStringLiteral("/z/a.mp3"),
                                QStringLiteral("bare.mp3")}));
    // "a.mp3" sits at 0 and 2, so the later index wins; a name with no folder part matches as a
    // whole.
    EXPECT_EQ(session.lastIndexOfName(QStringLiteral("a.mp3")), 2);
    EXPECT_EQ(session.lastIndexOfName(QStringLiteral("bare.mp3")), 3);
    EXPECT_EQ(session.lastIndexOfName(QStringLiteral("A.mp3")), -1); // case counts
    EXPECT_EQ(session.lastIndexOfName(QString()), -1);
}

TEST_F(Session, AnOpenedSongIsNamedWhenTheListHoldsIt)
{
    session.setSongs(filePaths({QStringLiteral("/m/a.mp3"), QStringLiteral("/m/b.mp3")}));
    QSignalSpy chosen(&session, &PlaybackSession::entryChosen);
    session.playItem(1);
    EXPECT_EQ(session.openedSongName(), QStringLiteral("b.mp3"));
    ASSERT_GE(chosen.size(), 1);
    EXPECT_EQ(chosen.last().at(0).toInt(), 1);

    // A song from elsewhere leaves the current song as it was.
    player.setPlaylist(filePaths({QStringLiteral("/other/c.mp3")}));
    player.playItem(0);
    EXPECT_EQ(session.openedSongName(), QStringLiteral("b.mp3"));
}

TEST_F(Session, ThePlayModeIsStoredAtOnceAndDecidesNextAndPrevious)
{
    session.setSongs(filePaths({QStringLiteral("/m/a.mp3"), QStringLiteral("/m/b.mp3"), QStringLiteral("/m/c.mp3")}));
    QSignalSpy modes(&session, &PlaybackSession::playModeChanged);

    session.setPlayMode(PlayMode::Loop);
    EXPECT_EQ(stored(QStringLiteral(u"播放方式")), QStringLiteral(u"循环"));
    player.clearLog();
    // In loop mode next and previous are passed to the player as they are; in random mode each
    // becomes one playItem pick.
    session.next();
    session.previous();
    EXPECT_EQ(player.log(), QStringList({QStringLiteral("next"), QStringLiteral("previous")}));

    session.setPlayMode(PlayMode::Random);
    EXPECT_EQ(stored(QStringLiteral(u"播放方式")), QStringLiteral(u"随机"));
    player.clearLog();
    session.next();
    session.previous();
    EXPECT_EQ(playItemCalls(player), 2) << player.log().join(u',').toStdString();
    EXPECT_EQ(modes.size(), 2);
}

TEST_F(Session, OnlyThePlayersOwnAdvanceIsAnsweredAndOnlyInRandomMode)
{
    session.setSongs(filePaths({QStringLiteral("/m/a.mp3"), QStringLiteral("/m/b.mp3"), QStringLiteral("/m/c.mp3")}));
    session.playItem(0);
    player.clearLog();
    // In loop mode the player moves from 0 to 1 by itself and the session adds no pick.
    player.finishCurrentByItself();
    EXPECT_EQ(playItemCalls(player), 0); // loop: the player's own next stands
    EXPECT_EQ(player.currentIndex(), 1);

    session.setPlayMode(PlayMode::Random);
    player.clearLog();
    player.finishCurrentByItself();
    EXPECT_EQ(playItemCalls(player), 1);
    // A switch the session asks for is never answered with another pick.
    player.clearLog();
    session.playItem(2);
    EXPECT_EQ(player.log(), QStringList({QStringLiteral("playItem 2")}));
}

TEST_F(Session, PlayPauseFollowsThePlayersStateAndSaysWhatWasAskedFor)
{
    session.setSongs(filePaths({QStringLiteral("/m/a.mp3")}));
    QSignalSpy chosen(&session, &PlaybackSession::playPauseChosen);
    session.playItem(0);
    player.clearLog();
    // The song is playing after playItem, so the first call pauses and reports false, the second
    // plays and reports true.
    session.playPause();
    session.playPause();
    EXPECT_EQ(player.log(), QStringList({QStringLiteral("pause"), QStringLiteral("play")}));
    ASSERT_EQ(chosen.size(), 2);
    EXPECT_FALSE(chosen[0].at(0).toBool());
    EXPECT_TRUE(chosen[1].at(0).toBool());
}

TEST_F(Session, TheVolumeIsKeptInRangeAndToldOncePerChange)
{
    QSignalSpy told(&session, &PlaybackSession::volumeChanged);
    session.setVolume(35);
    session.setVolume(35);
    // The repeated 35 sends nothing; 140 clamps to 100 and -3 to 0, giving three signals carrying
    // 35, 100 and 0.
    session.setVolume(140);
    session.setVolume(-3);
    EXPECT_EQ(session.volume(), 0);
    EXPECT_EQ(player.volume(), 0);
    ASSERT_EQ(told.size(), 3);
    EXPECT_EQ(told[1].at(0).toInt(), 100);
}

TEST_F(Session, OpeningFilesPlaysTheFirstThatOpensAndRefusesTheOthersWithAReason)
{
    SongFolder songs;
    songs.addFiles({QStringLiteral("a.mp3"), QStringLiteral("b.mp3"), QStringLiteral("c.ogg")});
    writeFormats(QStringLiteral("mp3"));
    QSignalSpy refused(&session, &PlaybackSession::openRefused);

    // The missing file and c.ogg, outside the "mp3" formats, are refused with their reasons; b.mp3
    // is the first to open and plays, and a.mp3 draws no refusal.
    EXPECT_TRUE(session.openFiles(filePaths({songs.path() + QStringLiteral("missing.mp3"),
                                             songs.path() + QStringLiteral("c.ogg"),
                                             songs.path() + QStringLiteral("b.mp3"),
                                             songs.path() + QStringLiteral("a.mp3")})));
    EXPECT_EQ(session.songFolder().text(), songs.path());
    EXPECT_EQ(session.openedSongName(), QStringLiteral("b.mp3"));
    ASSERT_EQ(refused.size(), 2);
    EXPECT_TRUE(refused[0].at(0).toString().contains(QStringLiteral(u"文件不存在或不可读取")));
    EXPECT_TRUE(refused[1].at(0).toString().contains(QStringLiteral(u"音乐格式（mp3）")));

    EXPECT_FALSE(session.openFiles({}));
}

// An extension listed twice lists each file twice. In a folder where nothing plays, started
// from the lower copy of a file, each file is tried once in either mode and then playback
// stops: a failed file's other copy counts as tried too, so no pick goes back to it.
TEST_F(Session, AFolderOfUnplayableFilesListedTwiceIsTriedOnceThroughAndStops)
{
    SongFolder songs;
    songs.addFiles({QStringLiteral("a.mp3"), QStringLiteral("b.mp3"), QStringLiteral("c.mp3")});
    // The repeated extension makes the scan list each of the three files twice, six entries in
    // all.
    writeFormats(QStringLiteral("mp3,mp3"));
    session.useSongFolder(FilePath(songs.path()));
    ASSERT_EQ(session.songs().size(), 6);
    player.unplayable = session.songs();
    const int lowerCopy = int(session.songs().size()) - 1;
    // The started index must be the second copy, with its twin earlier in the list.
    ASSERT_LT(session.songs().indexOf(session.songs()[lowerCopy]), lowerCopy);

    // The random picks differ from run to run: enough runs that a pick of a copy shows.
    for (PlayMode mode : {PlayMode::Loop, PlayMode::Random}) {
        session.setPlayMode(mode);
        for (int run = 0; run < (mode == PlayMode::Random ? 40 : 1); ++run) {
            SCOPED_TRACE(std::string(mode == PlayMode::Random ? "random, run " : "loop, run ") + std::to_string(run));
            player.clearLog();
            session.playItem(lowerCopy);
            const QStringList failures = player.log().filter(QStringLiteral("failed "));
            QSet<QString> tried;
            for (const QString &failure : failures)
                tried.insert(session.songs().at(failure.section(u' ', 1).toInt()).text());
            EXPECT_EQ(failures.size(), 3) << player.log().join(u',').toStdString();
            EXPECT_EQ(tried.size(), 3);
            EXPECT_EQ(player.playState(), PlayState::Stopped);
        }
    }
}
