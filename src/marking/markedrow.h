#pragma once

#include <QList>
#include <QString>

#include <array>
#include <optional>

namespace tunora {

enum class Mark { Start, End };
enum class RowMove { Up, Down };

// One row of the song list: a marked song as five texts. The marks and lengths are mark
// texts (platform/numbers); an empty cell is a mark not taken yet.
struct MarkedRow {
    enum Column { Name = 0, Start = 1, End = 2, CutLength = 3, SongLength = 4, ColumnCount = 5 };
    // The song's file name as it leads to the file, then the cells in column order.
    std::array<QString, ColumnCount> cells;

    const QString &song() const { return cells[Name]; }
    const QString &start() const { return cells[Start]; }
    const QString &end() const { return cells[End]; }
    const QString &cutLength() const { return cells[CutLength]; }
    const QString &songLength() const { return cells[SongLength]; }

    bool operator==(const MarkedRow &) const = default;
};

// 剪切长度 of a row that has both marks: end minus start as mark text, negative as it is.
// None for a row with one mark or none, which keeps its cell.
std::optional<QString> cutLengthOf(const MarkedRow &row);

// Exchanges a row with its neighbour above (Up) or below (Down): the name, both marks and
// the song length change places; 剪切长度 stays where it stands, for the cut-length refresh
// that follows to recompute. False, with nothing changed, when `row` is out of range or has
// no neighbour that way.
bool exchangeWithNeighbour(QList<MarkedRow> &rows, int row, RowMove move);

} // namespace tunora
