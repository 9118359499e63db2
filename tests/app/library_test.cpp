/*
 * Drives the window's song-folder scan through settings files, the refresh button and the folder
 * chooser, then checks the song-file list, the player's playlist, the folder label and the folder
 * kept in the settings. Library writes the settings and starts the window in one step, and the
 * tests compare list order, duplicates and empty format pieces with what the scan produced.
 * SearchBox builds on it with four songs and checks the search box's drop-down, including choosing
 * a song without playing it. The fake player's log shows whether any of this started playback.
 */
#include "support/songfolder.h"
#include "support/windowfixture.h"

#include "app/controls/searchcombobox.h"
#include "marking/songlistmodel.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QStringListModel>
#include <QTest>
#include <QTreeView>

using namespace tunora;
using namespace tunora::test;

class Library : public WindowFixture {
protected:
    // A folder made for the test; its path() ends with a separator, which some tests chop off to
    // get the bare name.
    SongFolder songs;

    // Settings holding a song folder and a format; the window started over them.
    void startWith(const QString &folder, const QString &format)
    {
        // The two sections give the song folder and a comma-separated list of extensions, with
        // CRLF line ends; start() follows the write so the window reads them.
        writeSettingsGbk(QStringLiteral(u"[歌曲目录]\r\n路径=") + folder + QStringLiteral(u"\r\n[音乐格式]\r\n格式=")
                         + format + QStringLiteral("\r\n"));
        start();
    }
    // A folder as the window shows it and the settings file keeps it: with "\" on Windows.
    static QString asShown(const QString &folder) { return FilePath(folder).userText(); }
    // The song-file list's names in display order.
    QStringList entries() { return ui().songFiles->stringList(); }
    // Each name is appended to folder as it is, so folder must end with a separator to give the
    // same paths the playlist holds.
    QList<FilePath> pathsIn(const QString &folder, const QStringList &names) const
    {
        QList<FilePath> paths;
        for (const QString &name : names)
            paths.append(FilePath(folder + name));
        return paths;
    }
    // Reads back the folder the window stored in its settings: the text after the first key, up to
    // the next newline, or empty when no key was written.
    QString storedFolder() const
    {
        const QString text = settingsLines();
        const QString key = QStringLiteral(u"路径=");
        const qsizetype at = text.indexOf(key);
        return at < 0 ? QString() : text.mid(at + key.size()).section(QLatin1Char('\n'), 0, 0);
    }
};

TEST_F(Library, ScanListsTheLastFindFirstInStepWithThePlaylist)
{
    songs.addFiles({QStringLiteral("a.mp3"), QStringLiteral("b.mp3"), QStringLiteral("c.wma")});
    startWith(songs.path(), QStringLiteral("mp3,wma"));
    // The expected order is the finds reversed: mp3 finds a and b, wma finds c, and the last find,
    // c, comes first.
    const QStringList expected = {QStringLiteral("c.wma"), QStringLiteral("b.mp3"), QStringLiteral("a.mp3")};
    EXPECT_EQ(entries(), expected);
    // The playlist holds the same files in the same order, as full paths.
    EXPECT_EQ(m_player.playlist(), pathsIn(songs.path(), expected));
    EXPECT_EQ(ui().songFolderLabel->text(), QStringLiteral(u"歌曲路径：") + asShown(songs.path()));
    // The folder is written back to the settings in its shown form.
    EXPECT_EQ(storedFolder(), asShown(songs.path()));
    // Filling the lists starts nothing.
    EXPECT_TRUE(m_player.log().isEmpty()) << m_player.log().join(u',').toStdString();
}

TEST_F(Library, AFormatNamedTwiceListsEveryFileTwice)
{
    songs.addFiles({QStringLiteral("a.mp3"), QStringLiteral("b.mp3")});
    startWith(songs.path(), QStringLiteral("mp3,mp3"));
    // Naming mp3 twice scans for it twice, so the reversed finds read b, a, b, a in both the list
    // and the playlist.
    const QStringList expected = {QStringLiteral("b.mp3"), QStringLiteral("a.mp3"), QStringLiteral("b.mp3"),
                                  QStringLiteral("a.mp3")};
    EXPECT_EQ(entries(), expected);
    EXPECT_EQ(m_player.playlist(), pathsIn(songs.path(), expected));
}

TEST_F(Library, EmptyFormatPiecesAreSkipped)
{
    songs.addFiles({QStringLiteral("a.mp3"), QStringLiteral("dot."), QStringLiteral("c.wma")});
    struct Case { QString format; QStringList expected; };
    // An empty format lists nothing, and an empty piece after or between commas matches no file,
    // not even the extensionless dot.
    const Case cases[] = {
        {QString(), {}},
        {QStringLiteral("mp3,"), {QStringLiteral("a.mp3")}},
        {QStringLiteral("mp3,,wma"), {QStringLiteral("c.wma"), QStringLiteral("a.mp3")}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.format.toStdString());
        // Each case writes new settings and starts again; the expectations hold only if the lists
        // are rebuilt rather than extended.
        startWith(songs.path(), c.format);
        EXPECT_EQ(entries(), c.expected);
        EXPECT_EQ(m_player.playlist(), pathsIn(songs.path(), c.expected));
    }
}

TEST_F(Library, UpperCaseExtensionsAreFoundAndFoldersNamedLikeSongsAreNot)
{
    songs.addFiles({QStringLiteral("LOUD.MP3"), QStringLiteral("quiet.mp3")});
    // A folder whose name ends in .mp3 sits beside the files and must be left out of both lists.
    songs.addFolder(QStringLiteral("album.mp3"));
    startWith(songs.path(), QStringLiteral("mp3"));
    // LOUD.MP3 matches the lower-case format, and the list shows quiet.mp3 before it.
    EXPECT_EQ(entries(), QStringList({QStringLiteral("quiet.mp3"), QStringLiteral("LOUD.MP3")}));
    // itemCount shows the player was given only the two files and not the folder.
    EXPECT_EQ(m_player.itemCount(), 2);
}

TEST_F(Library, AMissingFolderGivesEmptyListsAndNoMessage)
{
    // Named with a trailing separator but never created.
    const QString missing = songs.path() + QStringLiteral("gone/");
    startWith(missing, QStringLiteral("mp3"));
    EXPECT_TRUE(entries().isEmpty());
    EXPECT_EQ(m_player.itemCount(), 0);
    // No message box is shown for the missing folder, and the label still names it.
    EXPECT_TRUE(m_desktop.messages.isEmpty());
    EXPECT_EQ(ui().songFolderLabel->text(), QStringLiteral(u"歌曲路径：") + asShown(missing));
}

TEST_F(Library, AStoredFolderWithoutSeparatorIsThatFolder)
{
    songs.addFile(QStringLiteral("inside.mp3"));
    // A file beside the folder whose name starts like the folder must not be listed.
    QString bare = songs.path();
    // bare is the folder without its trailing separator.
    bare.chop(1);
    // The sibling lies in the parent folder, and its path is bare followed by x.mp3, so a scan
    // that joined bare and a file pattern directly would find it.
    const QString sibling = bare + QStringLiteral("x.mp3");
    QFile siblingFile(sibling);
    ASSERT_TRUE(siblingFile.open(QIODevice::WriteOnly));
    siblingFile.close();

    startWith(bare, QStringLiteral("mp3"));
    // Removed right after start-up, once the scan has run, so it does not outlive the test.
    QFile::remove(sibling);
    EXPECT_EQ(entries(), QStringList({QStringLiteral("inside.mp3")}));
    EXPECT_EQ(m_player.playlist(), pathsIn(songs.path(), {QStringLiteral("inside.mp3")}));
    // The stored folder and the label both gain the separator that the settings lacked.
    EXPECT_EQ(storedFolder(), asShown(songs.path()));
    EXPECT_EQ(ui().songFolderLabel->text(), QStringLiteral(u"歌曲路径：") + asShown(songs.path()));
}

TEST_F(Library, RefreshWithoutFolderScansTheProgramDirectory)
{
    start();
    // Created after start() so that the refresh, not start-up, is what finds it.
    QFile song(QDir(programDirectory()).filePath(QStringLiteral("here.mp3")));
    ASSERT_TRUE(song.open(QIODevice::WriteOnly));
    song.close();
    // The format is appended after start-up, so the first scan had none; the refresh has to read
    // the settings again to see mp3.
    writeSettingsGbk(settingsLines() + QStringLiteral(u"[音乐格式]\n格式=mp3\n"));

    QTest::mouseClick(ui().refreshButton, Qt::LeftButton);
    // With no stored folder, refresh takes the program directory plus a forward slash as the song
    // folder.
    const QString folder = programDirectory() + QLatin1Char('/');
    EXPECT_EQ(session().songFolder().text(), folder);
    EXPECT_EQ(ui().songFolderLabel->text(), QStringLiteral(u"歌曲路径：") + asShown(folder));
    EXPECT_EQ(storedFolder(), asShown(folder));
    EXPECT_EQ(entries(), QStringList({QStringLiteral("here.mp3")}));
    EXPECT_EQ(m_player.playlist(), pathsIn(folder, {QStringLiteral("here.mp3")}));
}

TEST_F(Library, RefreshRescansTheSameFolder)
{
    songs.addFile(QStringLiteral("a.mp3"));
    startWith(songs.path(), QStringLiteral("mp3"));
    // b.mp3 appears only after the first scan, so finding it shows the refresh rescans the disk.
    songs.addFile(QStringLiteral("b.mp3"));
    QTest::mouseClick(ui().refreshButton, Qt::LeftButton);
    EXPECT_EQ(entries(), QStringList({QStringLiteral("b.mp3"), QStringLiteral("a.mp3")}));
    EXPECT_EQ(session().songFolder().text(), songs.path());
}

TEST_F(Library, ChooserCancelChangesNothing)
{
    songs.addFile(QStringLiteral("a.mp3"));
    startWith(songs.path(), QStringLiteral("mp3"));
    // Raw bytes are compared, so a change in encoding or line ends would also show.
    const QByteArray settingsBefore = settingsBytes();
    // With no answer queued in the fake desktop, the chooser is cancelled.
    ui().songFolderItem->trigger();
    EXPECT_EQ(m_desktop.browseTitles, QStringList({QStringLiteral(u"选择音乐文件夹")}));
    // The chooser opens at the current folder.
    EXPECT_EQ(m_desktop.browseStarts, QStringList({songs.path()}));
    EXPECT_EQ(session().songFolder().text(), songs.path());
    EXPECT_EQ(entries(), QStringList({QStringLiteral("a.mp3")}));
    EXPECT_EQ(m_player.itemCount(), 1);
    EXPECT_EQ(settingsBytes(), settingsBefore);
}

TEST_F(Library, ChooserAddsOneSeparatorAndScans)
{
    songs.addFile(QStringLiteral("a.mp3"));
    SongFolder other;
    other.addFiles({QStringLiteral("x.mp3"), QStringLiteral("y.mp3")});
    startWith(songs.path(), QStringLiteral("mp3"));
    QString bare = other.path();
    bare.chop(1);
    struct Case { QString answer; QString folder; };
    // The chosen folder gets a separator only when it lacks one: the bare path gains one, a path
    // already ending in one keeps it, and the root stays /.
    const Case cases[] = {{bare, other.path()}, {other.path(), other.path()}, {QStringLiteral("/"), QStringLiteral("/")}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.answer.toStdString());
        // One answer per trigger; the cases run in order against the same window.
        m_desktop.folderAnswers = {c.answer};
        ui().songFolderItem->trigger();
        EXPECT_EQ(session().songFolder().text(), c.folder);
        EXPECT_EQ(ui().songFolderLabel->text(), QStringLiteral(u"歌曲路径：") + asShown(c.folder));
        EXPECT_EQ(storedFolder(), asShown(c.folder));
        // The root's contents are not the test's files, so the lists are checked only for the
        // other folder.
        if (c.folder != QStringLiteral("/")) {
            EXPECT_EQ(entries(), QStringList({QStringLiteral("y.mp3"), QStringLiteral("x.mp3")}));
            EXPECT_EQ(m_player.playlist(), pathsIn(c.folder, entries()));
        }
    }
}

TEST_F(Library, ARescanKeepsTheMarksAndEverythingButTheLists)
{
    songs.addFile(QStringLiteral("a.mp3"));
    startWith(songs.path(), QStringLiteral("mp3"));
    // insertSong puts each row at the top, so a.mp3 ends in row 0 and elsewhere.mp3 in row 1, each
    // with one mark.
    ui().songList->insertSong(0, QStringLiteral("elsewhere.mp3"));
    ui().songList->setCell(0, SongListModel::Start, QStringLiteral("1.5"));
    ui().songList->insertSong(0, QStringLiteral("a.mp3"));
    ui().songList->setCell(0, SongListModel::End, QStringLiteral("20"));
    ui().songListView->setCurrentIndex(ui().songList->index(1, 0));
    ui().songNameLabel->setName(QStringLiteral("a.mp3"));
    ui().searchBox->setEditText(QStringLiteral("typed"));
    // Cleared so that only calls made by the rescan remain in the log.
    m_player.clearLog();

    // A folder that does not exist empties the song-file list but, as checked below, nothing else.
    m_desktop.folderAnswers = {songs.path() + QStringLiteral("missing")};
    ui().songFolderItem->trigger();
    EXPECT_TRUE(entries().isEmpty());
    ASSERT_EQ(ui().songList->rowCount(), 2);
    EXPECT_EQ(ui().songList->cell(0, SongListModel::Name), QStringLiteral("a.mp3"));
    EXPECT_EQ(ui().songList->cell(0, SongListModel::End), QStringLiteral("20"));
    EXPECT_EQ(ui().songList->cell(1, SongListModel::Name), QStringLiteral("elsewhere.mp3"));
    EXPECT_EQ(ui().songList->cell(1, SongListModel::Start), QStringLiteral("1.5"));
    // The selected row, the name label and the typed search text all survive the rescan.
    EXPECT_EQ(ui().songListView->currentIndex().row(), 1);
    EXPECT_EQ(ui().songNameLabel->text(), QStringLiteral(u"歌曲名：a.mp3"));
    EXPECT_EQ(ui().searchBox->currentText(), QStringLiteral("typed"));
    EXPECT_TRUE(m_player.log().isEmpty()) << m_player.log().join(u',').toStdString();
}

// Four songs, three of which contain love in some letter case, scanned once for each test.
class SearchBox : public Library {
protected:
    void SetUp() override
    {
        songs.addFiles({QStringLiteral("I love you.mp3"), QStringLiteral("LOVE STORY.mp3"), QStringLiteral("other.mp3"),
                        QStringLiteral("Glove.mp3")});
        startWith(songs.path(), QStringLiteral("mp3"));
        // Cleared so the tests see only player calls made after start-up.
        m_player.clearLog();
    }
    SearchComboBox *box() { return ui().searchBox; }
    // Typing over whatever the box holds; empty text deletes it.
    void type(const QString &text)
    {
        // Selecting all first makes the new text replace the old; a single Backspace then clears
        // the box when the text is empty.
        box()->lineEdit()->selectAll();
        if (text.isEmpty())
            QTest::keyClick(box()->lineEdit(), Qt::Key_Backspace);
        else
            QTest::keyClicks(box()->lineEdit(), text);
    }
    // Returns the entries as the opened drop-down holds them; the popup stays open until
    // hidePopup.
    QStringList dropDown()
    {
        box()->showPopup();
        QStringList items;
        for (int i = 0; i < box()->count(); ++i)
            items.append(box()->itemText(i));
        return items;
    }
    // Closes any popup a test left open.
    void TearDown() override { box()->hidePopup(); }
};

TEST_F(SearchBox, ListsTheSongsContainingTheTextInAnyLetterCaseInListOrder)
{
    // Song-file list order: other, LOVE STORY, I love you, Glove.
    ASSERT_EQ(entries(), QStringList({QStringLiteral("other.mp3"), QStringLiteral("LOVE STORY.mp3"),
                                      QStringLiteral("I love you.mp3"), QStringLiteral("Glove.mp3")}));
    // Upper, lower and mixed case must all give the same three songs.
    for (const QString &typed : {QStringLiteral("LOVE"), QStringLiteral("love"), QStringLiteral("lOvE")}) {
        SCOPED_TRACE(typed.toStdString());
        type(typed);
        EXPECT_EQ(window().context().searchText, typed);
        // Glove.mp3 matches with love inside a word and other.mp3 does not match; the order is the
        // song-file list's.
        EXPECT_EQ(dropDown(), QStringList({QStringLiteral("LOVE STORY.mp3"), QStringLiteral("I love you.mp3"),
                                           QStringLiteral("Glove.mp3")}));
        // The typed text stays in the box although its entries were rebuilt.
        EXPECT_EQ(box()->currentText(), typed);
        // Closed before the next pass so that dropDown opens it afresh.
        box()->hidePopup();
    }
}

TEST_F(SearchBox, EmptyTextOpensAnEmptyDropDown)
{
    type(QStringLiteral("love"));
    EXPECT_EQ(dropDown().size(), 3);
    box()->hidePopup();
    // Deleting the text must also clear the search text held in the window's context.
    type(QString());
    EXPECT_TRUE(window().context().searchText.isEmpty());
    EXPECT_TRUE(dropDown().isEmpty());
    EXPECT_TRUE(box()->currentText().isEmpty());
}

TEST_F(SearchBox, ChoosingAnEntrySelectsThatSongWithoutPlayingIt)
{
    type(QStringLiteral("love"));
    ASSERT_EQ(dropDown().size(), 3);
    // Pick "I love you.mp3" in the open drop-down the way a user does.
    QAbstractItemView *view = box()->view();
    const QModelIndex item = view->model()->index(1, 0);
    view->setCurrentIndex(item);
    QTest::keyClick(view, Qt::Key_Return);
    EXPECT_EQ(ui().songFileList->currentIndex().row(), 2);
    EXPECT_TRUE(ui().songFileList->selectionModel()->isRowSelected(2, {}));
    EXPECT_TRUE(m_player.log().isEmpty()) << m_player.log().join(u',').toStdString();
    // The search text is still what was typed, so the next drop-down lists the same songs.
    EXPECT_EQ(window().context().searchText, QStringLiteral("love"));
    EXPECT_EQ(dropDown().size(), 3);
}
