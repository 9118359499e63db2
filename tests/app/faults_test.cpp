// The window under bad input and faults: broken settings files at start-up, song files
// that are not songs or go away before the cut, awkward file names, outputs that cannot
// be written, and libraries far larger than usual. Nothing may be lost, nothing may hang.
#include "support/filesizelimit.h"
#include "support/songfiles.h"
#include "support/songfolder.h"
#include "support/windowfixture.h"

#include "app/controls/listselection.h"
#include "app/controls/searchcombobox.h"
#include "marking/songlistmodel.h"
#include "platform/files/filenames.h"
#include "platform/files/gbkcodec.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QStringListModel>
#include <QTest>
#include <QTreeView>

#include <dirent.h>
#include <fcntl.h>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

using namespace tunora;
using namespace tunora::test;
using tunora::testing::patternBytes;

namespace {

// Used wherever a single cut is expected to succeed, and compared whole, so any extra line in the
// message fails the check.
const QString kCutOk = QStringLiteral(u"剪切成功！");
const QString kCutFailed = QStringLiteral(u"剪切失败！");
// The merge output's file name, turned into bytes with encodeFileName wherever it is compared with
// raw directory entries.
const QString kMerged = QStringLiteral(u"[铃声]劲歌金曲[请自行修改名字].mp3");
// The prefix as UTF-8 bytes, so output names can be built by joining it with a song's raw name
// bytes, even when those bytes decode to nothing.
const QByteArray kRingtonePrefix = QStringView(u"[铃声]").toUtf8();

// Every name in a directory as its bytes, hidden ones included.
QList<QByteArray> rawEntries(const QString &dir)
{
    // Names come back exactly as the file system stores them, never decoded, so names that are
    // valid in no encoding can still be compared. A folder that cannot be opened gives an empty
    // list.
    QList<QByteArray> names;
    if (DIR *d = ::opendir(encodeFileName(dir).constData())) {
        while (const dirent *e = ::readdir(d)) {
            const QByteArray name(e->d_name);
            if (name != "." && name != "..")
                names.append(name);
        }
        ::closedir(d);
    }
    // Sorted so that two listings of one folder compare equal whatever order readdir returns.
    std::sort(names.begin(), names.end());
    return names;
}

// Reads a file by its raw path bytes, so paths that cannot be decoded still work.
QByteArray rawContents(const QByteArray &path)
{
    QByteArray bytes;
    const int fd = ::open(path.constData(), O_RDONLY);
    // A marker instead of an empty array, so a missing file never matches an expected empty result
    // and shows up plainly in a failed check.
    if (fd < 0)
        return "<missing>";
    char buffer[65536];
    // Reads until read returns 0 at end of file, or -1 on error; on an error the bytes read so far
    // are returned.
    for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;)
        bytes.append(buffer, n);
    ::close(fd);
    return bytes;
}

// The process works in its own folder for the test, as the cut writes there first.
class WorkingDirectory {
public:
    // Enters a fresh temporary folder for the whole test and keeps the old directory so it can
    // return to it.
    WorkingDirectory()
    {
        char old[4096];
        // If getcwd fails, m_old stays empty and the destructor does not change directory.
        if (::getcwd(old, sizeof old))
            m_old = old;
        // ADD_FAILURE records the failure and lets construction finish; the test goes on and fails
        // its later checks.
        if (!m_dir.isValid() || ::chdir(QFile::encodeName(m_dir.path()).constData()) != 0)
            ADD_FAILURE() << "cannot enter a working directory";
    }
    // Runs before m_dir is destroyed, so the process has left the temporary folder before that
    // folder is removed.
    ~WorkingDirectory()
    {
        if (!m_old.isEmpty() && ::chdir(m_old.constData()) != 0)
            ADD_FAILURE() << "cannot return to the old working directory";
    }
    QString path() const { return m_dir.path(); }

private:
    // Declared before m_old; the constructor's chdir uses its path.
    QTemporaryDir m_dir;
    QByteArray m_old;
};

} // namespace

// Members are built after WindowFixture and in order, so the process is already in the working
// directory before any test body calls start(). On teardown, work restores the old directory
// before songs is removed.
class Faults : public WindowFixture {
protected:
    SongFolder songs;
    WorkingDirectory work;

    // Writes the bytes unchanged, with no encoding, replacing whatever the settings file held.
    void writeSettings(const QByteArray &bytes) const
    {
        QFile file(settingsPath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(bytes), bytes.size());
    }
    // Writes a minimal GBK settings file with CRLF line ends, naming the song folder and music
    // format, then starts the window. An empty folder gives an empty path value.
    void startWith(const QString &folder, const QString &format = QStringLiteral("mp3"))
    {
        writeSettingsGbk(QStringLiteral(u"[歌曲目录]\r\n路径=") + folder + QStringLiteral(u"\r\n[音乐格式]\r\n格式=")
                         + format + QStringLiteral("\r\n"));
        start();
    }
    // The names the song file list holds, as decoded strings.
    QStringList entries() { return ui().songFiles->stringList(); }

    // Plays the entry and takes both marks, as a user does; the player reports the length.
    void mark(const QString &song, double start, double end, double duration = 10)
    {
        // Looks the entry up by its decoded name; -1 means the song is not listed and stops the
        // helper.
        const int entry = int(entries().indexOf(song));
        ASSERT_GE(entry, 0) << song.toStdString();
        // The duration is set before playing, and with the file's size it sets the rate: 40,000
        // bytes over the default 10 s is 4 bytes per ms.
        m_player.setDuration(duration);
        m_player.playItem(entry);
        m_player.setPosition(start);
        ui().markStartButton->click();
        m_player.setPosition(end);
        ui().markEndButton->click();
    }
    void selectRowOf(const QString &song)
    {
        // Finds the marked row by song name, not by list position, since marking decides where
        // rows go.
        const int row = ui().songList->rowOfSong(song);
        ASSERT_GE(row, 0) << song.toStdString();
        // ClearAndSelect with Rows leaves exactly this one row selected for the cut-selected
        // button.
        ui().songListView->selectionModel()->setCurrentIndex(
            ui().songList->index(row, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }
    // The texts of the message boxes shown since the last call.
    QStringList takeMessages()
    {
        // Clears the list after reading it, so each check sees only what the clicks since the last
        // call showed.
        QStringList texts;
        for (const FakeDesktop::Message &m : m_desktop.messages)
            texts << m.text;
        m_desktop.messages.clear();
        return texts;
    }
    QByteArray programFile(const QByteArray &name) const
    {
        // Joins the encoded directory and the raw name bytes; a name that is valid in no encoding
        // still reaches its file.
        return rawContents(encodeFileName(programDirectory()) + '/' + name);
    }
    // What the cut left in the program directory, the settings file aside.
    QList<QByteArray> outputs() const
    {
        // Drops the settings file's bare name: for a program directory "/p" and settings
        // "/p/x.ini", mid(3) keeps "x.ini". This holds only while the settings file lies directly
        // in the program directory.
        QList<QByteArray> names = rawEntries(programDirectory());
        names.removeAll(encodeFileName(settingsPath()).mid(encodeFileName(programDirectory()).size() + 1));
        return names;
    }
};

// ---- Settings files -------------------------------------------------------------------

TEST_F(Faults, StartUpWithBrokenSettingsFilesAppliesWhatItCanReadAndLosesNothing)
{
    // The songs sit in a subfolder, so the folder path value has a component below the temporary
    // folder.
    songs.addFolder(QStringLiteral(u"歌曲"));
    const QString folder = songs.path() + QStringLiteral(u"歌曲/");
    songs.addFile(QStringLiteral(u"歌曲/a.mp3"));
    songs.addFile(QStringLiteral(u"歌曲/b.mp3"));
    // Listed in reverse name order, b before a, as the 100,000-song test also expects.
    const QStringList bothSongs{QStringLiteral("b.mp3"), QStringLiteral("a.mp3")};
    // A settings text that sets random play, the folder and mp3. The duplicate and encoding cases
    // build on it.
    const QString valid = QStringLiteral(u"[播放方式]\r\n参数=随机\r\n[歌曲目录]\r\n路径=") + folder
                          + QStringLiteral(u"\r\n[音乐格式]\r\n格式=mp3\r\n");

    // A fixed seed, so the garbage bytes are the same on every run.
    std::mt19937 random(3);
    QByteArray garbage(64 * 1024, Qt::Uninitialized);
    for (char &c : garbage)
        c = char(random() & 0xff); // NULs, stray '[' and '=', invalid multi-byte runs
    // A 10 MiB folder value ending in a slash; with the leading "/" it names a folder that does
    // not exist, so no songs are listed.
    const QByteArray huge = QByteArray(10 * 1024 * 1024, 'x') + '/';

    // random is the expected state of the random item, and the loop item is expected to be its
    // opposite. songs is the expected list.
    struct Case {
        const char *what;
        QByteArray bytes;
        bool random;
        QStringList songs;
    };
    // Cases that cannot be read expect the defaults: loop play and no songs.
    const Case cases[] = {
        {"binary garbage", garbage, false, {}},
        {"10 MB folder value", encodeGbk(QStringLiteral(u"[播放方式]\r\n参数=随机\r\n[歌曲目录]\r\n路径=/"))
                                   + huge + "\r\n",
         true, {}},
        {"missing brackets", encodeGbk(QStringLiteral(u"播放方式]\r\n参数=随机\r\n[歌曲目录\r\n路径=") + folder
                                       + QStringLiteral(u"\r\n[音乐格式]\r\n格式=mp3\r\n")),
         false, {}},
        {"duplicate sections and keys: the first wins",
         encodeGbk(valid + QStringLiteral(u"[播放方式]\r\n参数=循环\r\n[歌曲目录]\r\n路径=/nowhere/\r\n路径=/none/\r\n")),
         true, bothSongs},
        {"duplicate keys in one section", encodeGbk(QStringLiteral(u"[播放方式]\r\n参数=随机\r\n参数=循环\r\n")), true, {}},
        {"GBK with CRLF", encodeGbk(valid), true, bothSongs},
        {"GBK with LF", encodeGbk(QString(valid).remove(QLatin1Char('\r'))), true, bothSongs},
        {"UTF-8 without BOM", valid.toUtf8(), true, bothSongs},
        {"UTF-8 with BOM", QByteArray("\xEF\xBB\xBF") + valid.toUtf8(), true, bothSongs},
    };
    // Each case writes its own file and starts a new window, so nothing carries over from the case
    // before.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Drops the previous window so start() builds one that reads the freshly written file.
        m_window.reset();
        writeSettings(c.bytes);
        start();
        EXPECT_TRUE(window().isVisible());
        EXPECT_EQ(ui().randomItem->isChecked(), c.random);
        EXPECT_EQ(ui().loopItem->isChecked(), !c.random);
        EXPECT_EQ(entries(), c.songs);
        EXPECT_TRUE(m_desktop.messages.isEmpty());
        // Only the lines start-up writes change; every other byte is kept.
        const QByteArray after = settingsBytes();
        // Where the file already says random, start-up's writes leave every byte unchanged.
        // Otherwise the original bytes must survive as a prefix, with anything start-up adds after
        // them.
        if (c.random)
            EXPECT_EQ(after, c.bytes);
        else
            EXPECT_TRUE(after.startsWith(c.bytes));
        // Reads back through SettingsFile: even after garbage, the play mode written at start-up
        // can be read.
        EXPECT_EQ(SettingsFile(FilePath(programDirectory())).read(QStringLiteral(u"播放方式"), QStringLiteral(u"参数")),
                  c.random ? QStringLiteral(u"随机") : QStringLiteral(u"循环"));
    }
}

TEST_F(Faults, StartUpWithAReadOnlySettingsFileAppliesItsValues)
{
    songs.addFile(QStringLiteral("a.mp3"));
    const QByteArray bytes = encodeGbk(QStringLiteral(u"[播放方式]\r\n参数=随机\r\n[歌曲目录]\r\n路径=") + songs.path()
                                       + QStringLiteral(u"\r\n[音乐格式]\r\n格式=mp3\r\n"));
    writeSettings(bytes);
    // With no write bit, start-up cannot rewrite the file.
    ASSERT_TRUE(QFile::setPermissions(settingsPath(), QFileDevice::ReadOwner | QFileDevice::ReadGroup));
    start();
    EXPECT_TRUE(window().isVisible());
    EXPECT_TRUE(ui().randomItem->isChecked());
    EXPECT_EQ(entries(), QStringList{QStringLiteral("a.mp3")});
    // Start-up writes back what the file already holds: whether or not the write is
    // allowed, the file says the same.
    EXPECT_EQ(settingsBytes(), bytes);
    // Restores the owner's write bit so the file can be written again after the test.
    QFile::setPermissions(settingsPath(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

TEST_F(Faults, StartUpWithAFolderInPlaceOfTheSettingsFileUsesTheDefaults)
{
    // The inner folder makes the folder non-empty; checks below confirm it is still a folder after
    // start-up and after each option write.
    ASSERT_TRUE(QDir().mkpath(settingsPath() + QStringLiteral("/inner")));
    start();
    EXPECT_TRUE(window().isVisible());
    EXPECT_TRUE(ui().loopItem->isChecked());
    EXPECT_TRUE(entries().isEmpty());
    EXPECT_TRUE(QFileInfo(settingsPath() + QStringLiteral("/inner")).isDir());

    // The option items still toggle; their writes fail quietly.
    ui().startMinimisedItem->trigger();
    EXPECT_TRUE(ui().startMinimisedItem->isChecked());
    ui().randomItem->trigger();
    EXPECT_TRUE(ui().randomItem->isChecked());
    EXPECT_TRUE(m_desktop.messages.isEmpty());
    EXPECT_TRUE(QFileInfo(settingsPath()).isDir());
}

// ---- Song files -------------------------------------------------------------------------

TEST_F(Faults, FilesThatAreNotWholeSongsAreListedAndCutWithoutHarm)
{
    // A fixed seed, so the noise is the same on every run.
    std::mt19937 random(5);
    QByteArray noise(40'000, Qt::Uninitialized);
    for (char &c : noise)
        c = char(random() & 0xff);
    const QByteArray truncated = patternBytes(20'000, 2); // a 40000-byte song cut off half way
    // Created with no bytes; the tests below expect its cut to fail silently.
    songs.addFile(QStringLiteral("empty.mp3"));
    songs.addFile(QStringLiteral("truncated.mp3"), truncated);
    songs.addFile(QStringLiteral("noise.mp3"), noise);
    startWith(songs.path());
    ASSERT_EQ(entries().size(), 3);

    mark(QStringLiteral("empty.mp3"), 1, 2);
    // 20,000 bytes over 10 s is 2 bytes per ms. The expected slice starts at 7000 × 2 − 1 = 13,999
    // and runs 3000 × 2 = 6,000 bytes, to the file's end.
    mark(QStringLiteral("truncated.mp3"), 7, 10); // its own size sets the rate: 2 bytes per ms
    mark(QStringLiteral("noise.mp3"), 1, 2);

    selectRowOf(QStringLiteral("empty.mp3"));
    clickCut(ui().cutSelectedButton);
    // The empty file's cut writes nothing and shows no message at all.
    EXPECT_TRUE(takeMessages().isEmpty());
    EXPECT_TRUE(outputs().isEmpty());

    selectRowOf(QStringLiteral("truncated.mp3"));
    clickCut(ui().cutSelectedButton);
    EXPECT_EQ(takeMessages(), QStringList{kCutOk});
    EXPECT_EQ(programFile(kRingtonePrefix + "truncated.mp3"), truncated.mid(13'999, 6'000));

    selectRowOf(QStringLiteral("noise.mp3"));
    clickCut(ui().cutSelectedButton);
    EXPECT_EQ(takeMessages(), QStringList{kCutOk});
    const QByteArray cut = programFile(kRingtonePrefix + "noise.mp3");
    EXPECT_FALSE(cut.isEmpty());
    // Only that the cut is a non-empty run of the noise's own bytes is checked, whatever its
    // length.
    EXPECT_TRUE(noise.contains(cut));

    clickCut(ui().cutAllButton);
    // Two successes, truncated and noise, and one failure, the empty file.
    EXPECT_EQ(takeMessages(), QStringList{QStringLiteral(u"剪切成功：2首。剪切失败：1首！")});
    clickCut(ui().mergeAllButton);
    EXPECT_EQ(takeMessages(), QStringList{QStringLiteral(u"合并成功：2首。合并失败：1首！")});
    // Rows are added at the top and the merge starts at the bottom row. The empty file's row adds
    // nothing, so truncated comes first, then noise from 1000 × 4 − 1 = 3,999 for 4,000 bytes.
    EXPECT_EQ(programFile(encodeFileName(kMerged)), truncated.mid(13'999, 6'000) + noise.mid(3'999, 4'000));
}

TEST_F(Faults, SongsThatGoAwayBetweenScanAndCutWriteNothing)
{
    // Each file is replaced after marking by something that is not a readable song: gone, a
    // folder, a FIFO, or an empty file.
    const QStringList names{QStringLiteral("deleted.mp3"), QStringLiteral("folder.mp3"), QStringLiteral("pipe.mp3"),
                            QStringLiteral("emptied.mp3")};
    for (int i = 0; i < names.size(); ++i)
        songs.addFile(names[i], patternBytes(40'000, i));
    startWith(songs.path());
    for (const QString &name : names)
        mark(name, 1, 2);

    const QByteArray folder = encodeFileName(songs.path());
    const auto at = [&folder](const char *name) { return QByteArray(folder + name); };
    ASSERT_EQ(::unlink(at("deleted.mp3")), 0);
    ASSERT_EQ(::unlink(at("folder.mp3")), 0);
    ASSERT_EQ(::mkdir(at("folder.mp3"), 0755), 0);
    ASSERT_EQ(::unlink(at("pipe.mp3")), 0);
    // Opening a FIFO for reading with no writer blocks, so the cut must not hang on this entry.
    ASSERT_EQ(::mkfifo(at("pipe.mp3"), 0644), 0); // no writer ever comes
    ASSERT_EQ(::truncate(at("emptied.mp3"), 0), 0);

    for (const QString &name : names) {
        SCOPED_TRACE(name.toStdString());
        selectRowOf(name);
        clickCut(ui().cutSelectedButton);
        EXPECT_TRUE(takeMessages().isEmpty());
    }
    clickCut(ui().cutAllButton);
    // Every row counts as failed, none as done.
    EXPECT_EQ(takeMessages(), QStringList{QStringLiteral(u"剪切成功：0首。剪切失败：4首！")});
    clickCut(ui().mergeAllButton);
    // A merge where every row fails shows no message at all, unlike cut all.
    EXPECT_TRUE(takeMessages().isEmpty());
    EXPECT_TRUE(outputs().isEmpty());
    // No partial file is left where cuts are first written.
    EXPECT_TRUE(rawEntries(work.path()).isEmpty());
}

TEST_F(Faults, ARowWhoseSongIsInAnotherFolderIsCutFromTheShownFolder)
{
    SongFolder other;
    songs.addFile(QStringLiteral("only here.mp3"), patternBytes(40'000, 1));
    songs.addFile(QStringLiteral("both.mp3"), patternBytes(40'000, 2));
    const QByteArray otherBoth = patternBytes(40'000, 3);
    other.addFile(QStringLiteral("both.mp3"), otherBoth);
    startWith(songs.path());
    mark(QStringLiteral("only here.mp3"), 1, 2);
    mark(QStringLiteral("both.mp3"), 1, 2);

    // The next folder dialog answers with the other folder; triggering the item switches the shown
    // folder.
    m_desktop.folderAnswers = {other.path()};
    ui().songFolderItem->trigger();
    ASSERT_EQ(entries(), QStringList{QStringLiteral("both.mp3")});
    // The marked rows stay although only one of their songs is in the new folder.
    ASSERT_EQ(ui().songList->rowCount(), 2);

    selectRowOf(QStringLiteral("only here.mp3"));
    clickCut(ui().cutSelectedButton);
    EXPECT_TRUE(takeMessages().isEmpty());
    EXPECT_TRUE(outputs().isEmpty());

    selectRowOf(QStringLiteral("both.mp3"));
    clickCut(ui().cutSelectedButton);
    EXPECT_EQ(takeMessages(), QStringList{kCutOk});
    // Read from the shown folder's copy: seed 3, from byte 3,999 for 4,000 bytes.
    EXPECT_EQ(programFile(kRingtonePrefix + "both.mp3"), otherBoth.mid(3'999, 4'000));

    clickCut(ui().cutAllButton);
    // One success, both.mp3, and one failure, the row whose song is not in the shown folder.
    EXPECT_EQ(takeMessages(), QStringList{QStringLiteral(u"剪切成功：1首。剪切失败：1首！")});
}

// ---- File names -------------------------------------------------------------------------

TEST_F(Faults, AwkwardNamesAreListedCutAndKeepTheirBytes)
{
    // The name limit of the song folder's file system, in bytes.
    const long nameMax = ::pathconf(encodeFileName(songs.path()).constData(), _PC_NAME_MAX);
    // At least 255, so the padded name built below has a positive length.
    ASSERT_GE(nameMax, 255);
    // The last name is sized so that the prefix plus the name is exactly nameMax bytes: with 255
    // and a prefix of P bytes, the song name has 255 − P bytes.
    const QByteArray names[] = {
        "with  spaces .mp3",
        "quotes ' and \".mp3",
        "#hash#.mp3",
        "100% %41.mp3",
        "star * and ? mark.mp3",
        "-leading dash.mp3",
        "--option=1.mp3",
        "\xb8\xe8\xc7\xfa.mp3",          // GBK, as a Windows archive unpacks it
        "\xb8\xe8 \xff\xfe mixed.mp3",   // bytes no encoding has
        QByteArray(nameMax - kRingtonePrefix.size() - 4, 'n') + ".mp3", // output at the limit
    };
    // A different seed per song, so a cut read from the wrong file fails the byte check.
    QList<QByteArray> songBytes;
    for (int i = 0; i < int(std::size(names)); ++i) {
        songBytes.append(patternBytes(40'000, i));
        songs.addFile(decodeFileName(names[i]), songBytes.last());
    }
    startWith(songs.path());
    ASSERT_EQ(entries().size(), qsizetype(std::size(names)));
    for (int i = 0; i < int(std::size(names)); ++i) {
        SCOPED_TRACE(names[i].left(40).toStdString());
        const QString name = decodeFileName(names[i]);
        const int entry = int(entries().indexOf(name));
        ASSERT_GE(entry, 0) << "not listed";
        // Decoding the name and encoding it again gives back the file's exact bytes.
        EXPECT_EQ(m_player.item(entry).bytes(), QByteArray(encodeFileName(songs.path()) + names[i]));

        mark(name, 1, 2);
        selectRowOf(name);
        clickCut(ui().cutSelectedButton);
        EXPECT_EQ(takeMessages(), QStringList{kCutOk});
        // The output name is the prefix bytes followed by the song's raw name bytes, unchanged.
        EXPECT_EQ(programFile(kRingtonePrefix + names[i]), songBytes[i].mid(3'999, 4'000));
    }
    EXPECT_EQ(outputs().size(), qsizetype(std::size(names)));
    EXPECT_TRUE(rawEntries(work.path()).isEmpty());
}

// 晴天.mp3 twice in a GBK folder 歌曲: once from a Windows archive (GBK bytes), once written
// on Linux (UTF-8). Both show as 晴天.mp3 everywhere; each keeps its own file behind it.
TEST_F(Faults, NamesFromWindowsArchivesShowDecodedAndEveryFileOperationKeepsTheirBytes)
{
    const QByteArray gbkFolder = "\xb8\xe8\xc7\xfa";        // 歌曲
    const QByteArray gbkSong = "\xc7\xe7\xcc\xec.mp3";      // 晴天.mp3
    const QString shown = QStringLiteral(u"晴天.mp3");
    songs.addFolder(decodeFileName(gbkFolder));
    const QString folder = songs.path() + decodeFileName(gbkFolder) + QLatin1Char('/');
    const QString gbkName = decodeFileName(gbkSong);
    const QString utf8Name = shown;
    const QByteArray gbkBytes = patternBytes(40'000, 1);
    songs.addFile(decodeFileName(gbkFolder + '/' + gbkSong), gbkBytes);
    songs.addFile(decodeFileName(gbkFolder) + QLatin1Char('/') + utf8Name, patternBytes(40'000, 2));
    // Starts with an empty folder value; the folder is then chosen through the folder item
    // instead.
    startWith(QString());
    m_desktop.folderAnswers = {folder};
    ui().songFolderItem->trigger();

    // Listed under their own names, both shown decoded; the folder too.
    ASSERT_EQ(entries().size(), 2);
    const int gbkEntry = int(entries().indexOf(gbkName));
    const int utf8Entry = int(entries().indexOf(utf8Name));
    ASSERT_GE(gbkEntry, 0);
    ASSERT_GE(utf8Entry, 0);
    // Both entries show the same text although their underlying names differ.
    for (int entry : {gbkEntry, utf8Entry})
        EXPECT_EQ(ui().songFiles->index(entry).data().toString(), shown);
    EXPECT_EQ(ui().songFolderLabel->text(), QStringLiteral(u"歌曲路径：") + displayPath(songs.path()) + QStringLiteral(u"歌曲/"));
    // The session keeps the chosen folder as its original bytes.
    EXPECT_EQ(window().session().songFolder().bytes(), encodeFileName(folder));

    // Played and marked: songNameLabel shows the name, the marks go to the file's own row.
    mark(gbkName, 1, 2);
    EXPECT_EQ(ui().songNameLabel->text(), QStringLiteral(u"歌曲名：") + shown);
    // The player was given the GBK file's own bytes, not a re-encoded name.
    EXPECT_EQ(encodeFileName(m_player.currentSource().text()), encodeFileName(folder) + gbkSong);
    mark(utf8Name, 3, 4);
    ASSERT_EQ(ui().songList->rowCount(), 2);
    const int gbkRow = ui().songList->rowOfSong(gbkName);
    ASSERT_GE(gbkRow, 0);
    // The start mark of 1 s landed on the GBK file's row.
    EXPECT_EQ(ui().songList->cell(gbkRow, SongListModel::Start), QStringLiteral("1"));
    EXPECT_EQ(ui().songList->index(gbkRow, SongListModel::Name).data().toString(), shown);

    // The search finds both by what is shown, and choosing one selects that very entry.
    SearchComboBox *box = ui().searchBox;
    box->lineEdit()->selectAll();
    // Key_unknown with only text, as input-method commits arrive, so matching runs on committed
    // text alone.
    for (const QChar c : QStringLiteral(u"晴天")) { // typed as an input method commits it
        QKeyEvent key(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(box->lineEdit(), &key);
    }
    box->showPopup();
    ASSERT_EQ(box->count(), 2);
    for (int item = 0; item < 2; ++item) {
        EXPECT_EQ(box->itemText(item), shown);
        box->setCurrentIndex(item);
        // activated is emitted directly. The check compares the entry now current with the item's
        // data, which differs between the two same-looking items.
        Q_EMIT box->activated(item);
        EXPECT_EQ(ui().songFiles->stringList().value(ui().songFileList->currentIndex().row()),
                  box->itemData(item).toString());
    }
    box->hidePopup();

    // The cut reads the GBK file and names the ringtone with its bytes.
    selectRowOf(gbkName);
    clickCut(ui().cutSelectedButton);
    EXPECT_EQ(takeMessages(), QStringList{kCutOk});
    // The output's name keeps the GBK bytes after the prefix; 4 bytes per ms gives offset 3,999
    // and 4,000 bytes.
    EXPECT_EQ(programFile(kRingtonePrefix + gbkSong), gbkBytes.mid(3'999, 4'000));
}

TEST_F(Faults, ANameTooLongForItsOutputFailsTheCutAndLeavesNothing)
{
    // The longest name a folder can hold: "[铃声]" in front makes a name no folder takes.
    const long nameMax = ::pathconf(encodeFileName(songs.path()).constData(), _PC_NAME_MAX);
    // Exactly nameMax bytes: nameMax − 4 letters plus ".mp3".
    const QByteArray longest = QByteArray(nameMax - 4, 'n') + ".mp3";
    songs.addFile(decodeFileName(longest), patternBytes(40'000));
    startWith(songs.path());
    ASSERT_EQ(entries().size(), 1);
    mark(decodeFileName(longest), 1, 2);
    selectRowOf(decodeFileName(longest));
    clickCut(ui().cutSelectedButton);
    ASSERT_EQ(m_desktop.messages.size(), 1);
    EXPECT_EQ(m_desktop.messages[0].text, kCutFailed);
    EXPECT_EQ(m_desktop.messages[0].style, MessageStyle::Exclamation);
    EXPECT_TRUE(outputs().isEmpty());
    // The failed write leaves nothing in the working directory.
    EXPECT_TRUE(rawEntries(work.path()).isEmpty());
}

// ---- Outputs that cannot be written -----------------------------------------------------

TEST_F(Faults, OutputsThatCannotBeWrittenAreReportedAndKeepTheOlderFiles)
{
    const QByteArray a = patternBytes(40'000, 1);
    songs.addFile(QStringLiteral("a.mp3"), a);
    songs.addFile(QStringLiteral("b.mp3"), patternBytes(40'000, 2));
    startWith(songs.path());
    mark(QStringLiteral("a.mp3"), 1, 2);
    mark(QStringLiteral("b.mp3"), 1, 2);
    // Names built as raw bytes, for direct mkdir and rmdir calls in the working directory.
    const QByteArray cutName = kRingtonePrefix + "a.mp3";
    const QByteArray mergedName = encodeFileName(kMerged);
    const QList<QByteArray> outputNames{cutName, kRingtonePrefix + "b.mp3", mergedName};

    struct Case {
        const char *what;
        std::function<void()> breakIt;
        std::function<void()> repair;
    };
    // Held outside the lambdas so the repair step can reset it; only the disk-full case sets it.
    std::unique_ptr<FileSizeLimit> limit;
    // Lies inside the working directory, so its removal leaves the process in a deleted folder.
    const QByteArray inner = encodeFileName(work.path()) + "/gone";
    const Case cases[] = {
        {"working directory removed",
         [&] {
             ASSERT_EQ(::mkdir(inner.constData(), 0755), 0);
             ASSERT_EQ(::chdir(inner.constData()), 0);
             // After rmdir the current directory no longer exists, so relative writes there fail.
             ASSERT_EQ(::rmdir(inner.constData()), 0);
         },
         [&] { ASSERT_EQ(::chdir(encodeFileName(work.path()).constData()), 0); }},
        {"folders hold the output names",
         [&] {
             // Relative paths, so the folders are made in the current working directory, where
             // cuts are first written.
             for (const QByteArray &name : outputNames)
                 ASSERT_EQ(::mkdir(name.constData(), 0755), 0);
         },
         [&] {
             for (const QByteArray &name : outputNames)
                 ASSERT_EQ(::rmdir(name.constData()), 0);
         }},
        {"disk full part way", [&] { limit = std::make_unique<FileSizeLimit>(1000); }, [&] { limit.reset(); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        takeMessages();
        {
            // Older outputs with known contents; a failed cut or merge must leave them unchanged.
            QFile older(programDirectory() + QStringLiteral(u"/[铃声]a.mp3"));
            ASSERT_TRUE(older.open(QIODevice::WriteOnly));
            older.write("older cut");
        }
        {
            QFile older(programDirectory() + u'/' + kMerged);
            ASSERT_TRUE(older.open(QIODevice::WriteOnly));
            older.write("older merge");
        }
        // Taken after the older files are written, to show that the failed clicks add nothing to
        // the working directory.
        const QList<QByteArray> workBefore = rawEntries(work.path());
        c.breakIt();
        selectRowOf(QStringLiteral("a.mp3"));
        clickCut(ui().cutSelectedButton);
        clickCut(ui().cutAllButton);
        clickCut(ui().mergeAllButton);
        c.repair();

        // Two messages only: cut selected fails, and cut all tallies 0 and 2. The merge shows
        // nothing.
        ASSERT_EQ(m_desktop.messages.size(), 2);
        EXPECT_EQ(m_desktop.messages[0].text, kCutFailed);
        EXPECT_EQ(m_desktop.messages[0].style, MessageStyle::Exclamation);
        EXPECT_EQ(m_desktop.messages[0].title, QStringLiteral(u"提示"));
        EXPECT_EQ(m_desktop.messages[1].text, QStringLiteral(u"剪切成功：0首。剪切失败：2首！"));
        EXPECT_EQ(programFile(cutName), "older cut");
        EXPECT_EQ(programFile(mergedName), "older merge");
        // Only the two older files, since no new output was moved in.
        EXPECT_EQ(outputs().size(), 2);
        EXPECT_EQ(rawEntries(work.path()), workBefore) << "a half-written file is left";
    }

    // With the writes possible again, the same clicks succeed.
    takeMessages();
    selectRowOf(QStringLiteral("a.mp3"));
    clickCut(ui().cutSelectedButton);
    EXPECT_EQ(takeMessages(), QStringList{kCutOk});
    EXPECT_EQ(programFile(cutName), a.mid(3'999, 4'000));
}

TEST_F(Faults, AProgramDirectoryThatCannotTakeTheOutputLeavesItInTheWorkingDirectory)
{
    const QByteArray a = patternBytes(40'000, 1);
    songs.addFile(QStringLiteral("a.mp3"), a);
    startWith(songs.path());
    mark(QStringLiteral("a.mp3"), 1, 2);
    // A folder named like the output inside the program directory stops the move.
    ASSERT_TRUE(QDir(programDirectory()).mkdir(QStringLiteral(u"[铃声]a.mp3")));
    selectRowOf(QStringLiteral("a.mp3"));
    clickCut(ui().cutSelectedButton);
    // The cut succeeded, and the box says where the ringtone is, since it is not where
    // ringtones go.
    ASSERT_EQ(m_desktop.messages.size(), 1);
    // The success text, then a line naming the working directory where the ringtone stayed.
    EXPECT_EQ(m_desktop.messages[0].text, kCutOk + QStringLiteral(u"\n铃声无法移到程序目录，留在：") + work.path());
    EXPECT_EQ(m_desktop.messages[0].style, MessageStyle::Exclamation);
    takeMessages();
    EXPECT_EQ(rawContents(encodeFileName(work.path()) + '/' + kRingtonePrefix + "a.mp3"), a.mid(3'999, 4'000));
    // The move does not replace the blocking folder.
    EXPECT_TRUE(QFileInfo(programDirectory() + QStringLiteral(u"/[铃声]a.mp3")).isDir());
}

// ---- Scale ------------------------------------------------------------------------------

// A library of a hundred thousand songs (empty files: only their names count here).
TEST_F(Faults, AHundredThousandSongsStayUsable)
{
    constexpr int kSongs = 100'000;
    const QByteArray folder = encodeFileName(songs.path());
    for (int i = 0; i < kSongs; ++i) {
        // Padded to six digits, so name order matches number order, e.g. "song 000042.mp3".
        const QByteArray path = folder + "song " + QByteArray::number(i).rightJustified(6, '0') + ".mp3";
        // Created with plain open and close; the files stay empty.
        const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ASSERT_GE(fd, 0);
        ::close(fd);
    }
    startWith(songs.path());
    ASSERT_EQ(entries().size(), kSongs);
    ASSERT_EQ(m_player.itemCount(), kSongs);
    // Reverse name order puts the highest number first.
    EXPECT_EQ(entries().first(), QStringLiteral("song 099999.mp3"));

    // The list scrolls and selects by keyboard.
    QListView *list = ui().songFileList;
    list->setFocus();
    list->setCurrentIndex(ui().songFiles->index(0));
    QTest::keyClick(list, Qt::Key_End);
    EXPECT_EQ(list->currentIndex().row(), kSongs - 1);
    QTest::keyClick(list, Qt::Key_PageUp);
    EXPECT_LT(list->currentIndex().row(), kSongs - 1);
    // Lets pending events run after the scrolling.
    QTest::qWait(10);

    // The search drop-down builds, for a few matches and for every song.
    SearchComboBox *box = ui().searchBox;
    // Upper case, so matching ignores case. Names starting "song 09999" are 099990 to 099999: 10
    // matches.
    QTest::keyClicks(box->lineEdit(), QStringLiteral("SONG 09999"));
    box->showPopup();
    EXPECT_EQ(box->count(), 10);
    box->hidePopup();
    box->lineEdit()->clear();
    // Every name contains mp3, so the drop-down holds all 100,000 entries.
    QTest::keyClicks(box->lineEdit(), QStringLiteral("mp3"));
    box->showPopup();
    EXPECT_EQ(box->count(), kSongs);
    box->hidePopup();
    list->setCurrentIndex(ui().songFiles->index(0));
    // The last drop-down item selects the last list row, after the selection was moved to row 0.
    Q_EMIT box->activated(kSongs - 1);
    EXPECT_EQ(selectedRow(list), kSongs - 1);
}

TEST_F(Faults, AThousandMarkedRowsAreCutAndMerged)
{
    constexpr int kRows = 1000;
    QStringList names;
    for (int i = 0; i < kRows; ++i) {
        // Zero-padded to four digits, e.g. "song 0042.mp3".
        names << QStringLiteral("song %1.mp3").arg(i, 4, 10, QLatin1Char('0'));
        songs.addFile(names.last(), patternBytes(4'000, i));
    }
    startWith(songs.path());
    ASSERT_EQ(entries().size(), kRows);
    // 4 bytes per millisecond; 0.25 s to 0.5 s is 1000 bytes from position 1000.
    for (const QString &name : names)
        mark(name, 0.25, 0.5, 1);
    ASSERT_EQ(ui().songList->rowCount(), kRows);

    QTreeView *view = ui().songListView;
    view->setFocus();
    // End moves from row 0 to the last row; checks keyboard navigation over 1,000 rows.
    view->setCurrentIndex(ui().songList->index(0, 0));
    QTest::keyClick(view, Qt::Key_End);
    EXPECT_EQ(view->currentIndex().row(), kRows - 1);

    clickCut(ui().cutAllButton);
    EXPECT_EQ(takeMessages(), QStringList{QStringLiteral(u"剪切成功：1000首。剪切失败：0首！")});
    // One output per row, each named from its own song.
    EXPECT_EQ(outputs().size(), kRows);
    clickCut(ui().mergeAllButton);
    EXPECT_EQ(takeMessages(), QStringList{QStringLiteral(u"合并成功：1000首。合并失败：0首！")});
    // Rows were added at the top: the bottom row is the first song marked.
    QByteArray expected;
    // Seed i is the i-th marked song. Since the bottom row is merged first, song 0's slice leads.
    for (int i = 0; i < kRows; ++i)
        expected += patternBytes(4'000, i).mid(999, 1'000);
    EXPECT_EQ(programFile(encodeFileName(kMerged)), expected);
}
