/*
 * Checks cutting one song, or a list of rows, into ringtone files, and the notices shown
 * afterwards. Each test adds songs to the fixture's song folder, calls cutOne or cutAll with rows
 * built by row(), and then inspects the work and program directories named by m_dirs. A cut is
 * written in the work directory and then moved to the program directory under the song's name with
 * a "[铃声]" prefix, so a full success leaves the work directory empty. The expected bytes are
 * proportional slices: with the default 10 s song length, each second is 4,000 bytes of the song
 * addSong returns.
 */
#include "app/handlers/cuttingmessages.h"
#include "cutting/cutengine.h"

#include "platform/files/filenames.h"
#include "support/filesizelimit.h"
#include "support/songfiles.h"

#include <QDir>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <functional>
#include <unistd.h>

using namespace tunora;
using namespace tunora::testing;
using tunora::test::FileSizeLimit;
using namespace Qt::StringLiterals;

namespace {

// Adds only a row builder to the song-folder fixture, which supplies m_folder, m_dirs, m_root and
// the file helpers.
class CutEngineTest : public SongFoldersTest {
protected:
    // Builds a SongRow from the song name, start and end marks, cut length and song length, all as
    // text. The defaults are a cut length of 1 and a 10 s song. The cut length need not match the
    // marks: the first test cuts 4.5 s with the default of 1.
    static SongRow row(const QString &name, const QString &start, const QString &end,
                       const QString &cutLength = u"1"_s, const QString &songLength = u"10"_s)
    {
        return {name, start, end, cutLength, songLength};
    }
};

} // namespace

TEST_F(CutEngineTest, CutOneWritesTheSliceAndMovesItToTheProgramDirectory)
{
    const QByteArray song = addSong(u"a.mp3"_s, 1);
    // 1.5 s to 6 s of a 10 s song: the expected slice starts at 1.5 × 4,000 − 1 = 5,999 and runs
    // 4.5 × 4,000 = 18,000 bytes.
    EXPECT_EQ(cutOne(m_folder, row(u"a.mp3"_s, u"1.5"_s, u"6"_s), m_dirs), CutOutcome::Written);
    EXPECT_EQ(programFile(u"[铃声]a.mp3"_s), song.mid(5'999, 18'000));
    // The work directory is where the cut is written first, so it must be empty once the move to
    // the program directory succeeds.
    EXPECT_TRUE(entriesOf(m_dirs.workDir.text()).isEmpty());

    // A second cut replaces the first.
    EXPECT_EQ(cutOne(m_folder, row(u"a.mp3"_s, u"0"_s, u"2"_s), m_dirs), CutOutcome::Written);
    // From 0 s the slice is the first 2 × 4,000 = 8,000 bytes, and it overwrites the older file of
    // the same name.
    EXPECT_EQ(programFile(u"[铃声]a.mp3"_s), song.left(8'000));

    // A Written outcome gives an information notice; the work directory only matters to the texts
    // of outcomes that leave a file there.
    const std::optional<Notice> notice = cutOneNotice(CutOutcome::Written, m_dirs.workDir);
    ASSERT_TRUE(notice);
    EXPECT_EQ(notice->text, u"剪切成功！"_s);
    EXPECT_EQ(notice->style, MessageStyle::Information);
    EXPECT_EQ(notice->title, u"提示"_s);
}

TEST_F(CutEngineTest, CutOneWithAnEmptySegmentDoesNothing)
{
    addSong(u"a.mp3"_s, 1);
    // Each case must return Nothing and leave both directories untouched: no marks, a song not in
    // the folder, an empty or zero song length, an end before the start, and a start past the 10 s
    // song length.
    const struct {
        const char *what;
        SongRow row;
    } cases[] = {
        {"no marks", row(u"a.mp3"_s, {}, {}, {})},
        {"missing source", row(u"gone.mp3"_s, u"1"_s, u"2"_s)},
        {"song length empty", row(u"a.mp3"_s, u"1"_s, u"2"_s, u"1"_s, {})},
        {"song length 0", row(u"a.mp3"_s, u"1"_s, u"2"_s, u"1"_s, u"0"_s)},
        {"end before start", row(u"a.mp3"_s, u"6"_s, u"2"_s)},
        {"start past the end", row(u"a.mp3"_s, u"11"_s, u"12"_s)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(cutOne(m_folder, c.row, m_dirs), CutOutcome::Nothing);
        EXPECT_TRUE(entriesOf(m_dirs.workDir.text()).isEmpty());
        EXPECT_TRUE(entriesOf(m_dirs.programDir.text()).isEmpty());
    }
    // Nothing gets no notice at all, so the caller shows no message.
    EXPECT_FALSE(cutOneNotice(CutOutcome::Nothing, m_dirs.workDir));
}

TEST_F(CutEngineTest, FailedCutKeepsTheOlderOutputAndLeavesNoTemporaryFile)
{
    addSong(u"a.mp3"_s, 1);
    // Older outputs in both directories show that a failed write disturbs neither the copy in the
    // work directory nor the one in the program directory.
    writeBytes(m_dirs.workDir.text() + u"/[铃声]a.mp3"_s, "older in work");
    writeBytes(m_dirs.programDir.text() + u"/[铃声]a.mp3"_s, "older in program");
    {
        // The write stops part way, after 4096 of the segment's 18000 bytes.
        FileSizeLimit limit(4096);
        // FileSizeLimit is scoped so that the limit ends before the files are read back below.
        EXPECT_EQ(cutOne(m_folder, row(u"a.mp3"_s, u"1.5"_s, u"6"_s), m_dirs), CutOutcome::WriteFailed);
    }
    EXPECT_EQ(readBytes(m_dirs.workDir.text() + u"/[铃声]a.mp3"_s), "older in work");
    EXPECT_EQ(programFile(u"[铃声]a.mp3"_s), "older in program");
    // Only the older file remains in the work directory, so the failed cut left no partial or
    // temporary file beside it.
    EXPECT_EQ(entriesOf(m_dirs.workDir.text()), QStringList{u"[铃声]a.mp3"_s});

    const std::optional<Notice> notice = cutOneNotice(CutOutcome::WriteFailed, m_dirs.workDir);
    ASSERT_TRUE(notice);
    EXPECT_EQ(notice->text, u"剪切失败！"_s);
    EXPECT_EQ(notice->style, MessageStyle::Exclamation);
    EXPECT_EQ(notice->title, u"提示"_s);
}

TEST_F(CutEngineTest, OutputThatCannotTakeItsNameFails)
{
    addSong(u"a.mp3"_s, 1);
    // A directory under the output's own name in the work directory makes writing the cut there
    // fail, and nothing reaches the program directory.
    ASSERT_TRUE(QDir(m_dirs.workDir.text()).mkdir(u"[铃声]a.mp3"_s));
    EXPECT_EQ(cutOne(m_folder, row(u"a.mp3"_s, u"1.5"_s, u"6"_s), m_dirs), CutOutcome::WriteFailed);
    EXPECT_EQ(entriesOf(m_dirs.workDir.text()), QStringList{u"[铃声]a.mp3"_s});
    EXPECT_TRUE(entriesOf(m_dirs.programDir.text()).isEmpty());
}

// A ringtone that cannot go into the program directory stays whole where it was written,
// and the user is told where that is, not only that the cut succeeded.
TEST_F(CutEngineTest, FailedMoveKeepsTheCutInTheWorkingDirectoryAndSaysWhere)
{
    const QByteArray song = addSong(u"a.mp3"_s, 1);
    const QByteArray cut = song.mid(5'999, 18'000);
    // Each case breaks only the move: one points the program directory at a path that does not
    // exist, the other puts a directory of the output's name in it. The cut must still stay whole
    // in the work directory, which is the same in dirs and m_dirs.
    const struct {
        const char *what;
        std::function<void(OutputDirs &)> arrange;
    } cases[] = {
        {"no program directory", [&](OutputDirs &dirs) { dirs.programDir = FilePath(m_root.filePath(u"gone"_s)); }},
        {"a folder in the way",
         [&](OutputDirs &dirs) { ASSERT_TRUE(QDir(dirs.programDir.text()).mkdir(u"[铃声]a.mp3"_s)); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        OutputDirs dirs = m_dirs;
        c.arrange(dirs);
        EXPECT_EQ(cutOne(m_folder, row(u"a.mp3"_s, u"1.5"_s, u"6"_s), dirs), CutOutcome::WrittenInWorkDir);
        EXPECT_EQ(readBytes(m_dirs.workDir.text() + u"/[铃声]a.mp3"_s), cut);

        // In cutAll, a row whose move fails still counts as succeeded and is also counted in
        // leftInWorkDir; the missing song counts as failed.
        const CutTally tally = cutAll(m_folder, {row(u"gone.mp3"_s, u"1"_s, u"2"_s), row(u"a.mp3"_s, u"1.5"_s, u"6"_s)}, dirs);
        EXPECT_EQ(tally.succeeded, 1);
        EXPECT_EQ(tally.failed, 1);
        EXPECT_EQ(tally.leftInWorkDir, 1);
        EXPECT_EQ(readBytes(m_dirs.workDir.text() + u"/[铃声]a.mp3"_s), cut);
        // Removes the directory the second case made in the fixture's program directory; after the
        // first case there is none to remove.
        QDir(m_dirs.programDir.text()).rmdir(u"[铃声]a.mp3"_s);
    }

    // The working directory as the user reads it: each name in it shows as its characters,
    // a GBK one (from a Windows archive) inside UTF-8 ones too.
    const struct {
        const char *what;
        QByteArray workDir;
        QString shown;
    } places[] = {
        {"a GBK name", "/home/u/\xB8\xE8\xC7\xFA", u"/home/u/歌曲"_s},
        {"a GBK name inside a UTF-8 one", QStringView(u"/home/u/音乐/").toUtf8() + "\xB8\xE8\xC7\xFA",
         u"/home/u/音乐/歌曲"_s},
    };
    for (const auto &place : places) {
        SCOPED_TRACE(place.what);
        // FilePath::fromBytes keeps the raw bytes, and the notice must show them decoded, GBK
        // parts included, as in the expected strings.
        const FilePath workDir = FilePath::fromBytes(place.workDir);
        const std::optional<Notice> notice = cutOneNotice(CutOutcome::WrittenInWorkDir, workDir);
        ASSERT_TRUE(notice);
        EXPECT_EQ(notice->text, u"剪切成功！\n铃声无法移到程序目录，留在："_s + place.shown);
        EXPECT_EQ(notice->style, MessageStyle::Exclamation);
        EXPECT_EQ(notice->title, u"提示"_s);
        // The tally is given as succeeded, failed and left in the work directory, in that order,
        // matching the 3, 1 and 2 of the expected text.
        const Notice tallyNotice = cutAllNotice({3, 1, 2}, workDir);
        EXPECT_EQ(tallyNotice.text, u"剪切成功：3首。剪切失败：1首！\n其中2首无法移到程序目录，留在："_s + place.shown);
        EXPECT_EQ(tallyNotice.style, MessageStyle::Exclamation);
    }
}

TEST_F(CutEngineTest, NamesThatAreNotUtf8KeepTheirBytes)
{
    // "歌.mp3" in GBK, as a folder unpacked from a Windows archive has it.
    const QByteArray gbkName = "\xB8\xE8.mp3";
    // decodeFileName turns the GBK bytes into a QString, but the cut must be written under the
    // original bytes, not under a re-encoding of that string.
    const QString name = decodeFileName(gbkName);
    const QByteArray song = addSong(name, 2);
    ASSERT_EQ(cutOne(m_folder, row(name, u"1"_s, u"2"_s), m_dirs), CutOutcome::Written);

    // The path is built from bytes and opened with POSIX open, so no QString conversion can hide a
    // file stored under other bytes.
    const QByteArray outputPath = m_dirs.programDir.bytes() + "/" + QStringView(u"[铃声]").toUtf8() + gbkName;
    const int fd = ::open(outputPath.constData(), O_RDONLY);
    ASSERT_GE(fd, 0) << "no output under the name's own bytes";
    QByteArray bytes(10'000, 0);
    const ssize_t n = ::read(fd, bytes.data(), size_t(bytes.size()));
    ::close(fd);
    // Song 2 cut from 1 s to 2 s gives offset 3,999 and 4,000 bytes; the 10,000-byte buffer is
    // larger, so n bounds the comparison.
    EXPECT_EQ(bytes.left(n), song.mid(3'999, 4'000));
}

TEST_F(CutEngineTest, CutAllOfAnEmptyListReportsZeroAndZero)
{
    // An empty list cuts nothing and tallies zero on both counts, yet cutAllNotice still returns a
    // notice, unlike cutOneNotice for Nothing.
    const CutTally tally = cutAll(m_folder, {}, m_dirs);
    EXPECT_EQ(tally.succeeded, 0);
    EXPECT_EQ(tally.failed, 0);
    const Notice notice = cutAllNotice(tally, m_dirs.workDir);
    EXPECT_EQ(notice.text, u"剪切成功：0首。剪切失败：0首！"_s);
    EXPECT_EQ(notice.style, MessageStyle::Information);
    EXPECT_EQ(notice.title, u"提示"_s);
}

TEST_F(CutEngineTest, CutAllCountsUnmarkedAndUnwritableRowsAsFailed)
{
    addSong(u"top.mp3"_s, 1);
    addSong(u"middle.mp3"_s, 2);
    const QByteArray bottom = addSong(u"bottom.mp3"_s, 3);
    // The directory in the way makes the middle row fail at writing, while the top row fails for
    // having no marks.
    ASSERT_TRUE(QDir(m_dirs.workDir.text()).mkdir(u"[铃声]middle.mp3"_s));
    const QList<SongRow> rows = {
        row(u"top.mp3"_s, {}, {}, {}),
        row(u"middle.mp3"_s, u"1"_s, u"3"_s, u"2"_s),
        row(u"bottom.mp3"_s, u"2"_s, u"5"_s, u"3"_s),
    };
    const CutTally tally = cutAll(m_folder, rows, m_dirs);
    EXPECT_EQ(tally.succeeded, 1);
    EXPECT_EQ(tally.failed, 2);
    EXPECT_EQ(cutAllNotice(tally, m_dirs.workDir).text, u"剪切成功：1首。剪切失败：2首！"_s);
    EXPECT_EQ(entriesOf(m_dirs.programDir.text()), QStringList{u"[铃声]bottom.mp3"_s});
    // Song 3 from 2 s to 5 s gives offset 7,999 and 12,000 bytes.
    EXPECT_EQ(programFile(u"[铃声]bottom.mp3"_s), bottom.mid(7'999, 12'000));
    EXPECT_EQ(entriesOf(m_dirs.workDir.text()), QStringList{u"[铃声]middle.mp3"_s});
}

TEST_F(CutEngineTest, CutAllWritesTheBottomRowFirst)
{
    // Two rows of one song: the file written last is the one that stays.
    const QByteArray song = addSong(u"a.mp3"_s, 1);
    // Both rows produce "[铃声]a.mp3". The expected bytes are the top row's 1 s to 2 s slice, so the
    // top row is written last.
    const QList<SongRow> rows = {row(u"a.mp3"_s, u"1"_s, u"2"_s), row(u"a.mp3"_s, u"5"_s, u"7"_s)};
    const CutTally tally = cutAll(m_folder, rows, m_dirs);
    EXPECT_EQ(tally.succeeded, 2);
    EXPECT_EQ(programFile(u"[铃声]a.mp3"_s), song.mid(3'999, 4'000));
}

TEST_F(CutEngineTest, CutAllCountsEmptySegmentsAsFailedAndWritesNothingForThem)
{
    addSong(u"a.mp3"_s, 1);
    // Every row fails before anything is written: a missing song, a zero song length, an empty
    // song length, an end before the start, and equal marks with a cut length of 0.
    const QList<SongRow> rows = {
        row(u"gone.mp3"_s, u"1"_s, u"2"_s),
        row(u"a.mp3"_s, u"1"_s, u"2"_s, u"1"_s, u"0"_s),
        row(u"a.mp3"_s, u"1"_s, u"2"_s, u"1"_s, {}),
        row(u"a.mp3"_s, u"6"_s, u"2"_s, u"4"_s), // a cut length that does not match its marks
        row(u"a.mp3"_s, u"3"_s, u"3"_s, u"0"_s),
    };
    const CutTally tally = cutAll(m_folder, rows, m_dirs);
    EXPECT_EQ(tally.succeeded, 0);
    EXPECT_EQ(tally.failed, 5);
    EXPECT_TRUE(entriesOf(m_dirs.workDir.text()).isEmpty());
    EXPECT_TRUE(entriesOf(m_dirs.programDir.text()).isEmpty());
}
