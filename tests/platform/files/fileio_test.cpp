/*
 * Exercises the file layer on real files in a temporary folder: ReadFile's exact and ranged reads,
 * including reads served from kept head and tail bytes, AtomicFileWriter's write, truncate and
 * commit, and moveFile and makeFolders. The helpers build each test's state through the same
 * classes: writeWhole makes files with AtomicFileWriter, contentsOf reads them back with
 * readExactly, and entriesOf lists a folder so any leftover temporary file shows. Each test gets
 * its own QTemporaryDir, checked valid before use.
 */
#include "platform/files/fileio.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

using namespace tunora;
using namespace Qt::StringLiterals;

namespace {

QByteArray contentsOf(const QString &path)
{
    ReadFile in{FilePath(path)};
    QByteArray bytes(in.size(), 0);
    // A failed read returns a marker instead of a partly filled buffer, so a comparison with the
    // expected text fails visibly.
    if (!readExactly(in, 0, bytes.data(), bytes.size()))
        return "<unreadable>";
    return bytes;
}

bool writeWhole(const QString &path, const QByteArray &bytes)
{
    AtomicFileWriter out{FilePath(path)};
    // The && skips commit when write fails, and the writer is then destroyed uncommitted, which
    // leaves the target as it was.
    return out.write(bytes.constData(), bytes.size()) && out.commit();
}

QStringList entriesOf(const QString &dir)
{
    // Hidden entries are listed too, so a leftover temporary file whose name starts with a dot
    // would still show; sorting by name gives lists a fixed order to compare.
    return QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

} // namespace

TEST(ReadFile, ReadExactlyTakesEveryByteAskedForOrFails)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(u"song.mp3"_s);
    ASSERT_TRUE(writeWhole(path, "0123456789"));
    const ReadFile file{FilePath(path)};
    ASSERT_TRUE(file.isOpen());

    struct Case {
        const char *what;
        qint64 offset, count;
        const char *expected; // nullptr: refused
    };
    // The file holds 10 bytes: 6 plus 4 ends exactly at the end and succeeds, and 0 bytes at 10
    // succeeds, while 8 plus 4 needs bytes 8 to 11 and is refused whole, not shortened.
    for (const Case &c : {Case{"inside", 2, 5, "23456"}, Case{"up to the end", 6, 4, "6789"},
                          Case{"nothing", 10, 0, ""}, Case{"running past the end", 8, 4, nullptr},
                          Case{"past the end", 12, 1, nullptr}, Case{"before the start", -1, 2, nullptr},
                          Case{"a negative count", 0, -1, nullptr}}) {
        SCOPED_TRACE(c.what);
        // qMax keeps the buffer size at zero for the negative count; the '.' fill shows any byte a
        // successful read left unwritten.
        QByteArray bytes(qMax<qint64>(c.count, 0), '.');
        const bool read = readExactly(file, c.offset, bytes.data(), c.count);
        EXPECT_EQ(read, c.expected != nullptr);
        if (c.expected) {
            EXPECT_EQ(bytes, QByteArray(c.expected));
        }
    }
    char byte = 0;
    EXPECT_FALSE(readExactly(ReadFile(), 0, &byte, 1)) << "a file that is not open";
}

// Reads served from the kept head and tail give what reads from the file give, wherever they
// fall: inside either end, across their edges, in the middle, past the end.
TEST(ReadFile, KeptEndsReadAsTheFileDoes)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QByteArray bytes(1000, Qt::Uninitialized);
    // Each byte follows its index; i * 7 alone repeats every 256 as a char, so the i / 256 term
    // makes bytes 256 apart differ and a wrongly shifted read shows.
    for (qsizetype i = 0; i < bytes.size(); ++i)
        bytes[i] = char(i * 7 + i / 256);
    const QString path = dir.filePath(u"song.mp3"_s);
    ASSERT_TRUE(writeWhole(path, bytes));
    const ReadFile plain{FilePath(path)};

    // The pairs cover separate ends, ends that overlap and cover the whole file, nothing kept, and
    // a head longer than the 1000-byte file.
    for (const auto &[head, tail] : {std::pair{100, 50}, std::pair{600, 600}, std::pair{0, 0}, std::pair{5000, 10}}) {
        SCOPED_TRACE(std::to_string(head) + " kept at the head, " + std::to_string(tail) + " at the tail");
        ReadFile kept{FilePath(path)};
        kept.keepEnds(head, tail);
        // Reads go through the moved-to object, so the move must carry the kept ends for them to
        // match the plain file.
        const ReadFile moved = std::move(kept); // a moved file keeps its ends
        // With 100 kept at the head and 50 at the tail, 90 plus 10 ends at the head's edge, 95
        // plus 10 crosses it, 940 plus 10 stops where the tail starts at 950, and 990 plus 20 runs
        // past the end.
        for (const auto &[offset, count] : {std::pair{0, 10}, std::pair{90, 10}, std::pair{95, 10}, std::pair{400, 100},
                                            std::pair{940, 10}, std::pair{950, 50}, std::pair{990, 20},
                                            std::pair{1000, 0}, std::pair{1200, 4}, std::pair{-1, 4},
                                            std::pair{0, -1}, std::pair{0, 1000}}) {
            SCOPED_TRACE(std::to_string(count) + " bytes at " + std::to_string(offset));
            QByteArray fromKept(qMax(count, 0), '.');
            QByteArray fromFile(qMax(count, 0), '.');
            // Only agreement with the plain file is checked, in return value and bytes, so
            // out-of-range reads must answer the same with or without kept ends.
            EXPECT_EQ(moved.readAt(offset, fromKept.data(), count), plain.readAt(offset, fromFile.data(), count));
            EXPECT_EQ(fromKept, fromFile);
        }
    }
    ReadFile closed;
    closed.keepEnds(100, 100);
    char byte = 0;
    EXPECT_EQ(closed.readAt(0, &byte, 1), -1);
}

TEST(AtomicFileWriter, ReplacesOnCommitOnlyAndCleansUpOtherwise)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(u"out.mp3"_s);
    ASSERT_TRUE(writeWhole(path, "older"));
    {
        AtomicFileWriter out{FilePath(path)};
        ASSERT_TRUE(out.write("newer bytes", 11));
        EXPECT_EQ(contentsOf(path), "older"); // not before the commit
    }
    EXPECT_EQ(contentsOf(path), "older");
    EXPECT_EQ(entriesOf(dir.path()), QStringList{u"out.mp3"_s});

    AtomicFileWriter again{FilePath(path)};
    ASSERT_TRUE(again.write("keep this, drop that", 20));
    // 20 bytes truncated to 9 leave "keep this"; the next write goes on at 9, giving 10 bytes, so
    // truncating to 11 would grow the file and is refused.
    ASSERT_TRUE(again.truncate(9));
    ASSERT_TRUE(again.write("!", 1));
    EXPECT_FALSE(again.truncate(11)); // a writer only shrinks
    ASSERT_TRUE(again.commit());
    EXPECT_EQ(contentsOf(path), "keep this!");
}

// What stands at the target is looked at again on commit: a file that appeared meanwhile is
// replaced, and a folder stays and fails the commit.
TEST(AtomicFileWriter, CommitMeetsWhatStandsAtTheTargetThen)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(u"out.mp3"_s);
    {
        AtomicFileWriter out{FilePath(path)};
        ASSERT_TRUE(out.write("newer", 5));
        // The target is made after this writer started, so the commit must replace whatever file
        // stands there then.
        ASSERT_TRUE(writeWhole(path, "made meanwhile"));
        ASSERT_TRUE(out.commit());
        EXPECT_EQ(contentsOf(path), "newer");
    }
    ASSERT_TRUE(QFile::remove(path));
    {
        AtomicFileWriter out{FilePath(path)};
        ASSERT_TRUE(out.write("newer", 5));
        ASSERT_TRUE(QDir(dir.path()).mkdir(u"out.mp3"_s));
        EXPECT_FALSE(out.commit());
        EXPECT_TRUE(QFileInfo(path).isDir());
    }
    EXPECT_EQ(entriesOf(dir.path()), QStringList{u"out.mp3"_s}) << "no temporary file is left";
}

TEST(AtomicFileWriter, FailsWhereNoFileCanBeMade)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The parent folder does not exist, so the writer is not ok from the start and both write and
    // commit refuse.
    AtomicFileWriter out(FilePath(dir.filePath(u"missing/out.mp3"_s)));
    EXPECT_FALSE(out.ok());
    EXPECT_FALSE(out.write("x", 1));
    EXPECT_FALSE(out.commit());
}

TEST(MoveFile, ReplacesTheDestinationAndFailsWithoutOne)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(QDir(dir.path()).mkdir(u"to"_s));
    const QString from = dir.filePath(u"a.mp3"_s);
    const QString to = dir.filePath(u"to/a.mp3"_s);
    ASSERT_TRUE(writeWhole(from, "new"));
    ASSERT_TRUE(writeWhole(to, "old"));
    EXPECT_TRUE(moveFile(FilePath(from), FilePath(to)));
    EXPECT_EQ(contentsOf(to), "new");
    EXPECT_FALSE(fileExists(FilePath(from)));

    ASSERT_TRUE(writeWhole(from, "again"));
    EXPECT_FALSE(moveFile(FilePath(from), FilePath(dir.filePath(u"nowhere/a.mp3"_s))));
    EXPECT_EQ(contentsOf(from), "again");
}

// A file kept elsewhere behind a link (a settings file in a collection of dotfiles) is
// written where the link leads, and the link stays; a file replaced keeps its permissions.
TEST(AtomicFileWriter, WritesThroughALinkAndKeepsPermissions)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(QDir(dir.path()).mkdir(u"kept"_s));
    const QString target = dir.filePath(u"kept/settings.ini"_s);
    const QString link = dir.filePath(u"settings.ini"_s);
    ASSERT_TRUE(writeWhole(target, "older"));
    ASSERT_EQ(::chmod(QFile::encodeName(target).constData(), 0640), 0);
    ASSERT_EQ(::symlink("kept/settings.ini", QFile::encodeName(link).constData()), 0);

    ASSERT_TRUE(writeWhole(link, "newer"));
    // The link still points at the kept file, so the write went through it instead of replacing
    // the link with a regular file.
    EXPECT_EQ(QFileInfo(link).symLinkTarget(), target);
    EXPECT_EQ(contentsOf(target), "newer");
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(target).constData(), &st), 0);
    // Masking with 07777 keeps the permission bits and drops the file-type bits of st_mode.
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(entriesOf(dir.filePath(u"kept"_s)), QStringList{u"settings.ini"_s});

    // A link to a file not there yet makes it there.
    const QString dangling = dir.filePath(u"new.ini"_s);
    ASSERT_EQ(::symlink(QFile::encodeName(dir.filePath(u"kept/new.ini"_s)).constData(),
                        QFile::encodeName(dangling).constData()),
              0);
    ASSERT_TRUE(writeWhole(dangling, "made"));
    EXPECT_TRUE(QFileInfo(dangling).isSymLink());
    EXPECT_EQ(contentsOf(dir.filePath(u"kept/new.ini"_s)), "made");
}

TEST(MakeFolders, MakesEveryMissingFolderAndFailsBelowAFile)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The path is built from bytes through FilePath::fromBytes, with a middle component given as
    // raw bytes rather than as text.
    const FilePath nested = FilePath::fromBytes(QFile::encodeName(dir.path()) + "/a/\xB8\xE8/c");
    EXPECT_TRUE(makeFolders(nested));
    EXPECT_TRUE(folderExists(nested));
    EXPECT_TRUE(makeFolders(nested)) << "a folder that is there already";

    ASSERT_TRUE(writeWhole(dir.filePath(u"file"_s), "x"));
    // A file stands where a folder is needed, so both a path below it and the file's own path
    // fail.
    EXPECT_FALSE(makeFolders(FilePath(dir.filePath(u"file/sub"_s))));
    EXPECT_FALSE(makeFolders(FilePath(dir.filePath(u"file"_s))));
}
