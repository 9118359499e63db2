/*
 * Checks two MarkedRow helpers on in-memory rows. exchangeWithNeighbour swaps a row with the one
 * above or below it but leaves the cut-length column in place, and cutLengthOf computes end minus
 * start as text. The fixture builds three rows whose cells all differ, so any move shows.
 */
#include "marking/markedrow.h"

#include <gtest/gtest.h>

using namespace tunora;
using namespace Qt::StringLiterals;

namespace {

MarkedRow row(const QStringList &cells)
{
    MarkedRow r;
    // QStringList::value gives an empty string for a missing column, so a short list leaves the
    // remaining cells empty.
    for (int column = 0; column < MarkedRow::ColumnCount; ++column)
        r.cells[column] = cells.value(column);
    return r;
}

QList<QStringList> cellsOf(const QList<MarkedRow> &rows)
{
    QList<QStringList> all;
    for (const MarkedRow &r : rows)
        all << QStringList(r.cells.begin(), r.cells.end());
    return all;
}

// Rows a, b and c, every cell different.
class ExchangeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const QString &name : {u"a"_s, u"b"_s, u"c"_s}) {
            QStringList cells{name};
            for (int column = 1; column < MarkedRow::ColumnCount; ++column)
                cells << name + QString::number(column);
            m_rows << row(cells);
        }
    }

    QList<MarkedRow> m_rows;
};

} // namespace

TEST_F(ExchangeTest, ARowWithoutNeighbourThatWayChangesNothing)
{
    const QList<QStringList> before = cellsOf(m_rows);
    struct Case {
        int row;
        RowMove move;
    };
    // Rows at the edge in the direction of the move, and indices outside 0..2, return false and
    // leave every cell as it was.
    for (const Case &c : {Case{0, RowMove::Up}, Case{2, RowMove::Down}, Case{-1, RowMove::Up},
                          Case{-1, RowMove::Down}, Case{3, RowMove::Up}, Case{-2, RowMove::Down}}) {
        SCOPED_TRACE(c.row);
        EXPECT_FALSE(exchangeWithNeighbour(m_rows, c.row, c.move));
        EXPECT_EQ(cellsOf(m_rows), before);
    }
}

TEST_F(ExchangeTest, EveryCellButTheCutLengthChangesPlaces)
{
    // Rows b and c trade places, but column 3, the cut length, stays with its position: b3 remains
    // in row 1.
    ASSERT_TRUE(exchangeWithNeighbour(m_rows, 1, RowMove::Down));
    EXPECT_EQ(cellsOf(m_rows), (QList<QStringList>{
                                   {u"a"_s, u"a1"_s, u"a2"_s, u"a3"_s, u"a4"_s},
                                   {u"c"_s, u"c1"_s, u"c2"_s, u"b3"_s, u"c4"_s},
                                   {u"b"_s, u"b1"_s, u"b2"_s, u"c3"_s, u"b4"_s},
                               }));
    // Moving row 1 up now trades with row 0; the cut lengths a3, b3 and c3 still sit where they
    // started.
    ASSERT_TRUE(exchangeWithNeighbour(m_rows, 1, RowMove::Up));
    EXPECT_EQ(cellsOf(m_rows), (QList<QStringList>{
                                   {u"c"_s, u"c1"_s, u"c2"_s, u"a3"_s, u"c4"_s},
                                   {u"a"_s, u"a1"_s, u"a2"_s, u"b3"_s, u"a4"_s},
                                   {u"b"_s, u"b1"_s, u"b2"_s, u"c3"_s, u"b4"_s},
                               }));
}

TEST(CutLength, IsEndMinusStartOnlyWhereBothMarksExist)
{
    struct Case {
        const char *what;
        QStringList cells;
        std::optional<QString> length;
    };
    // 12.35 - 3.21 = 9.14; equal marks give 0, not -0; "x" reads as 0, so the length is 2.5; with
    // a mark missing, nullopt leaves the existing cell as it is.
    const Case cases[] = {
        {"both marks", {u"a.mp3"_s, u"3.21"_s, u"12.35"_s, QString(), u"200"_s}, u"9.14"_s},
        {"negative length, written as it is", {u"b.mp3"_s, u"30"_s, u"20"_s}, u"-10"_s},
        {"one mark: the cell is kept", {u"c.mp3"_s, u"5"_s, QString(), u"old"_s}, std::nullopt},
        {"no start", {u"d.mp3"_s, QString(), u"7"_s}, std::nullopt},
        {"zero length, never -0", {u"e.mp3"_s, u"1.1"_s, u"1.1"_s, u"9"_s}, u"0"_s},
        {"non-numeric reads as 0", {u"f.mp3"_s, u"x"_s, u"2.5"_s}, u"2.5"_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(cutLengthOf(row(c.cells)), c.length);
    }
}
