/*
 * Exercises SongListModel, an item model built over a RingtoneSession. The first tests drive the
 * model directly: insertion positions, exact name lookup, ignored out-of-range cell access, and
 * removal. The last test drives the session instead and checks that each command reaches the model
 * through the matching model signal: rowsInserted, dataChanged or modelReset. A
 * QItemSelectionModel then shows that a view's selection follows these signals.
 */
#include "marking/songlistmodel.h"

#include "marking/ringtonesession.h"
#include "session/playbacksession.h"
#include "support/fakeplayer.h"

#include <QItemSelectionModel>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace tunora;

namespace {

// The model over a ringtone session of its own.
class SongListModelTest : public ::testing::Test {
protected:
    // Declaration order builds the player and directory before playback, then the session, then
    // the model over it.
    test::FakePlayer player;
    QTemporaryDir programDir;
    PlaybackSession playback{player, FilePath(programDir.path())};
    RingtoneSession ringtone{playback};
    SongListModel model{ringtone};
};

} // namespace

TEST_F(SongListModelTest, NewRowsGoWhereAskedWithEmptyMarks)
{
    model.insertSong(0, QStringLiteral("a.mp3"));
    model.insertSong(0, QStringLiteral("b.mp3"));
    // A position past the end appends, so c.mp3 lands at row 2. b.mp3 went in at 0 above a.mp3.
    model.insertSong(99, QStringLiteral("c.mp3")); // past the end: appended
    ASSERT_EQ(model.rowCount(), 3);
    EXPECT_EQ(model.cell(0, SongListModel::Name), QStringLiteral("b.mp3"));
    EXPECT_EQ(model.cell(1, SongListModel::Name), QStringLiteral("a.mp3"));
    EXPECT_EQ(model.cell(2, SongListModel::Name), QStringLiteral("c.mp3"));
    // Only the name is set on insertion; every other column starts empty.
    for (int column = SongListModel::Start; column < SongListModel::ColumnCount; ++column)
        EXPECT_TRUE(model.cell(0, column).isEmpty());
}

TEST_F(SongListModelTest, RowOfSongMatchesTheWholeNameWithCase)
{
    // Both songs go in at row 0, so love.mp3 ends up above Love.mp3. The lookup is case-sensitive
    // and matches only the whole name, so "LOVE.mp3", "love" and an empty name give -1.
    model.insertSong(0, QStringLiteral("Love.mp3"));
    model.insertSong(0, QStringLiteral("love.mp3"));
    EXPECT_EQ(model.rowOfSong(QStringLiteral("Love.mp3")), 1);
    EXPECT_EQ(model.rowOfSong(QStringLiteral("love.mp3")), 0);
    EXPECT_EQ(model.rowOfSong(QStringLiteral("LOVE.mp3")), -1);
    EXPECT_EQ(model.rowOfSong(QStringLiteral("love")), -1);
    EXPECT_EQ(model.rowOfSong(QString()), -1);
}

TEST_F(SongListModelTest, CellsOutOfRangeReadEmptyAndIgnoreWrites)
{
    model.insertSong(0, QStringLiteral("a.mp3"));
    QSignalSpy changed(&model, &SongListModel::dataChanged);
    model.setCell(0, SongListModel::Start, QStringLiteral("12.5"));
    // Writing the value a cell already holds emits no dataChanged. The writes to row 1, column
    // ColumnCount and row -1 are ignored, so one signal is counted in all.
    model.setCell(0, SongListModel::Start, QStringLiteral("12.5")); // unchanged: no signal
    model.setCell(1, SongListModel::Start, QStringLiteral("1"));
    model.setCell(0, SongListModel::ColumnCount, QStringLiteral("1"));
    model.setCell(-1, SongListModel::Start, QStringLiteral("1"));
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(model.cell(0, SongListModel::Start), QStringLiteral("12.5"));
    EXPECT_EQ(model.data(model.index(0, SongListModel::Start), Qt::DisplayRole).toString(), QStringLiteral("12.5"));
    EXPECT_TRUE(model.cell(1, SongListModel::Name).isEmpty());
    EXPECT_TRUE(model.cell(0, -1).isEmpty());
}

TEST_F(SongListModelTest, RemoveAndClear)
{
    for (const char *name : {"a.mp3", "b.mp3", "c.mp3"})
        model.insertSong(0, QString::fromLatin1(name));
    // Three insertions at 0 give c, b, a. Removing row 1 drops b.mp3, and row 7 is ignored.
    model.removeSong(1);
    model.removeSong(7);
    ASSERT_EQ(model.rowCount(), 2);
    EXPECT_EQ(model.cell(0, SongListModel::Name), QStringLiteral("c.mp3"));
    EXPECT_EQ(model.cell(1, SongListModel::Name), QStringLiteral("a.mp3"));
    model.clearSongs();
    EXPECT_EQ(model.rowCount(), 0);
}

// The model keeps no rows of its own: what the session's commands do shows in it, announced
// as a view's selection needs (a row put in above the selected one moves the selection down).
TEST_F(SongListModelTest, ShowsTheSessionsRowsAndTheirChangesAsTheyHappen)
{
    ringtone.insertSong(0, QStringLiteral("a.mp3"));
    QItemSelectionModel selection(&model);
    // The selection starts on row 0, holding a.mp3.
    selection.select(model.index(0, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    QSignalSpy inserted(&model, &SongListModel::rowsInserted);
    QSignalSpy changed(&model, &SongListModel::dataChanged);
    QSignalSpy reset(&model, &SongListModel::modelReset);

    ringtone.insertSong(0, QStringLiteral("b.mp3"));
    ASSERT_EQ(inserted.count(), 1);
    EXPECT_EQ(model.rowCount(), 2);
    // The insertion above is announced as rowsInserted, so the selection moves down to row 1,
    // still on a.mp3.
    EXPECT_TRUE(selection.isRowSelected(1, {}));
    ringtone.setCell(1, MarkedRow::End, QStringLiteral("7"));
    ASSERT_EQ(changed.count(), 1);
    // Only the one changed cell's index is reported.
    EXPECT_EQ(changed.first().at(0).toModelIndex(), model.index(1, SongListModel::End));
    EXPECT_EQ(model.data(model.index(1, SongListModel::End), Qt::DisplayRole).toString(), QStringLiteral("7"));

    // A move swaps the cells in place: the selection stays on its index.
    ringtone.moveRow(1, RowMove::Up);
    EXPECT_EQ(model.cell(0, SongListModel::Name), QStringLiteral("a.mp3"));
    // After the swap, row 1 holds b.mp3, yet the selection stays at row 1.
    EXPECT_TRUE(selection.isRowSelected(1, {}));

    // Removing the selected row leaves no selection.
    ringtone.removeRow(1);
    EXPECT_EQ(model.rowCount(), 1);
    EXPECT_FALSE(selection.hasSelection());
    // Clearing is announced as a single model reset.
    ringtone.clearRows();
    EXPECT_EQ(reset.count(), 1);
    EXPECT_EQ(model.rowCount(), 0);
}
