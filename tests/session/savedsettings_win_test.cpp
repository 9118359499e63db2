// The song folder in the settings file on Windows: a person writes it with "\" (or copies a
// file that does), and it is read as it stands, listed, and written back with "\".
#include "session/playbacksession.h"
#include "session/savedsettings.h"

#include "platform/files/gbkcodec.h"

#include "support/fakeplayer.h"
#include "support/songfolder.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace tunora {
namespace {

// Each test gets a fresh temporary program folder; programDir is declared before settings so it
// already exists when settings is built from its path.
class WindowsSongFolder : public ::testing::Test {
protected:
    QTemporaryDir programDir;
    SavedSettings settings{FilePath(programDir.path())};

    // The settings file inside that folder; writeBytes plants it and fileBytes reads back what
    // SavedSettings left there.
    QString filePath() const { return programDir.filePath(u"初始化配置.ini"_s); }
    QByteArray fileBytes() const
    {
        QFile file(filePath());
        // An unreadable file gives an empty array, so a later byte comparison fails instead of the
        // test stopping here.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    void writeBytes(const QByteArray &bytes) const
    {
        QFile file(filePath());
        // A failed ASSERT in this helper returns from the helper only; the calling test keeps
        // running.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(bytes), bytes.size());
    }
    static QByteArray settingsWithFolder(const QString &folder)
    {
        // GBK text with CRLF line ends and a second section after the folder; the folder is
        // spliced in as given, so a byte comparison checks the encoding, the line ends and the
        // kept section together.
        return encodeGbk(u"[歌曲目录]\r\n路径="_s + folder + u"\r\n[音乐格式]\r\n格式=mp3,wma\r\n"_s);
    }
};

TEST_F(WindowsSongFolder, ABackslashedFolderIsReadAsItStandsAndWrittenBackByteForByte)
{
    const QByteArray original = settingsWithFolder(u"D:\\Music\\"_s);
    writeBytes(original);

    const FilePath folder = settings.songFolder();
    // The folder's own text uses "/", while userText keeps the "\" the file was written with.
    EXPECT_EQ(folder.text(), u"D:/Music/"_s);
    EXPECT_EQ(folder.userText(), u"D:\\Music\\"_s);
    EXPECT_TRUE(folder.isAbsolute());

    // What the window shows in 标签2 is what the session tells of the folder it took.
    test::FakePlayer player;
    PlaybackSession session(player, FilePath(programDir.path()));
    QStringList shown;
    QObject::connect(&session, &PlaybackSession::songFolderChanged,
                     [&shown](const FilePath &told) { shown << told.userText(); });
    session.useSongFolder(folder);
    EXPECT_EQ(shown, QStringList{u"D:\\Music\\"_s});
    // Taking the folder leaves the file byte for byte as it was.
    EXPECT_EQ(fileBytes(), original);
}

TEST_F(WindowsSongFolder, AnyMixOfSeparatorsNamesTheSameFolderWrittenWithBackslashes)
{
    struct Case {
        QString stored;
        QString folder;
        QString written;
    };
    // Stored form, the folder it must equal, and the form written back: "D:\\Music" gains its
    // closing separator, a UNC path keeps its two leading separators, and a drive root stays a
    // root.
    const Case cases[] = {
        {u"D:\\Music\\"_s, u"D:/Music/"_s, u"D:\\Music\\"_s},
        {u"D:\\Music"_s, u"D:/Music/"_s, u"D:\\Music\\"_s},
        {u"D:/Music/"_s, u"D:/Music/"_s, u"D:\\Music\\"_s},
        {u"D:\\Music/"_s, u"D:/Music/"_s, u"D:\\Music\\"_s},
        {u"D:/Music\\"_s, u"D:/Music/"_s, u"D:\\Music\\"_s},
        {u"C:\\Users\\李\\歌曲/铃声\\"_s, u"C:/Users/李/歌曲/铃声/"_s, u"C:\\Users\\李\\歌曲\\铃声\\"_s},
        {u"\\\\server\\share\\晴天\\"_s, u"//server/share/晴天/"_s, u"\\\\server\\share\\晴天\\"_s},
        {u"D:\\"_s, u"D:/"_s, u"D:\\"_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.stored.toStdString());
        // Each case overwrites the file, so each read sees only that case's folder.
        writeBytes(settingsWithFolder(c.stored));
        const FilePath folder = settings.songFolder();
        EXPECT_EQ(folder, FilePath(c.folder));
        settings.setSongFolder(folder);
        // The whole file is compared, so writing the folder must keep the format section too.
        EXPECT_EQ(fileBytes(), settingsWithFolder(c.written));
    }
}

TEST_F(WindowsSongFolder, ABackslashedFolderThatExistsIsListed)
{
    test::SongFolder songs;
    songs.addFiles({u"晴天.mp3"_s, u"b.wma"_s, u"c.txt"_s});
    // The temporary folder is written in its user form, with backslashes, as a person would type
    // it.
    writeBytes(settingsWithFolder(FilePath(songs.path()).userText()));

    test::FakePlayer player;
    PlaybackSession session(player, FilePath(programDir.path()));
    session.useSongFolder(settings.songFolder());
    EXPECT_EQ(session.songFolder(), FilePath(songs.path()));
    // c.txt is left out of the list.
    EXPECT_EQ(session.songNames(), QStringList({u"b.wma"_s, u"晴天.mp3"_s}));
}

} // namespace
} // namespace tunora
