#include "session/playbacksession.h"

#include "platform/engine/mpvplayer.h"
#include "platform/engine/playerevents.h"
#include "support/songfolder.h"

#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace tunora;
using namespace tunora::test;

// The session over the real engine. An extension listed twice lists each file twice; in a
// folder where nothing plays, started from the lower copy of a file, each file fails once
// and playback stops, in either mode.
TEST(SessionOverTheEngine, AFolderOfUnplayableFilesListedTwiceIsTriedOnceThroughAndStops)
{
    QString error;
    const std::unique_ptr<MpvPlayer> player = MpvPlayer::create(&error);
    ASSERT_NE(player, nullptr) << error.toStdString();
    QTemporaryDir programDir;
    PlaybackSession session(*player, FilePath(programDir.path()));
    session.settings().file().write(QStringLiteral(u"音乐格式"), QStringLiteral(u"格式"), QStringLiteral("mp3,mp3"));
    SongFolder songs;
    songs.addFile(QStringLiteral("broken.mp3"), "this is no audio");
    songs.addFile(QStringLiteral("._a.mp3"), QByteArray("\0\5\26\7\0\2\0\0Mac OS X", 16));
    songs.addFile(QStringLiteral("empty.mp3"));
    session.useSongFolder(FilePath(songs.path()));
    ASSERT_EQ(session.songs().size(), 6);
    EventLog log(*player);

    for (PlayMode mode : {PlayMode::Loop, PlayMode::Random}) {
        session.setPlayMode(mode);
        for (int run = 0; run < (mode == PlayMode::Random ? 4 : 1); ++run) {
            SCOPED_TRACE(std::string(mode == PlayMode::Random ? "random, run " : "loop, run ") + std::to_string(run));
            log.clear();
            session.playItem(int(session.songs().size()) - 1);
            ASSERT_TRUE(log.waitFor(QStringLiteral("state Stopped"))) << log.text();
            QTest::qWait(300); // nothing more is tried
            const QStringList failures = log.events().filter(QStringLiteral("failed "));
            EXPECT_EQ(failures.size(), 3) << log.text();
            EXPECT_EQ(QSet<QString>(failures.begin(), failures.end()).size(), 3) << log.text();
            EXPECT_EQ(log.events().last(), QStringLiteral("state Stopped")) << log.text();
        }
    }
}
