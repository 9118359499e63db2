#include "markedrow.h"

#include "platform/numbers/numbers.h"

#include <utility>

namespace tunora {

std::optional<QString> cutLengthOf(const MarkedRow &row)
{
    if (row.start().isEmpty() || row.end().isEmpty())
        return std::nullopt;
    return markText(double(numberFromText(row.end())) - double(numberFromText(row.start())));
}

bool exchangeWithNeighbour(QList<MarkedRow> &rows, int row, RowMove move)
{
    const int neighbour = move == RowMove::Up ? row - 1 : row + 1;
    if (row < 0 || row >= rows.size() || neighbour < 0 || neighbour >= rows.size())
        return false;
    // The cells that travel with a song; 剪切长度 is recomputed after the move instead.
    for (const int column : {MarkedRow::Name, MarkedRow::Start, MarkedRow::End, MarkedRow::SongLength})
        std::swap(rows[row].cells[column], rows[neighbour].cells[column]);
    return true;
}

} // namespace tunora
