/*
 * Adapts the ringtone session's marked rows to Qt's table-model interface while holding no rows of
 * its own: counts and cells are read from the session at each call, and every edit is passed to
 * it. The session's before-and-after signals become the model's begin/end insert, remove and reset
 * calls, and a changed cell becomes dataChanged, so attached views stay in step only while the
 * session sends each pair in order.
 */
#include "songlistmodel.h"

#include "ringtonesession.h"

#include "platform/files/filenames.h"

namespace tunora {

SongListModel::SongListModel(RingtoneSession &session, QObject *parent)
    : QAbstractTableModel(parent)
    , m_session(session)
{
    // The session tells each change before and after it, as a view's selection needs.
    connect(&session, &RingtoneSession::rowAboutToBeInserted, this, [this](int row) { beginInsertRows({}, row, row); });
    connect(&session, &RingtoneSession::rowInserted, this, [this] { endInsertRows(); });
    connect(&session, &RingtoneSession::rowAboutToBeRemoved, this, [this](int row) { beginRemoveRows({}, row, row); });
    connect(&session, &RingtoneSession::rowRemoved, this, [this] { endRemoveRows(); });
    // Clearing is a model reset, so views drop every row and selection at once rather than row by
    // row.
    connect(&session, &RingtoneSession::rowsAboutToBeCleared, this, [this] { beginResetModel(); });
    connect(&session, &RingtoneSession::rowsCleared, this, [this] { endResetModel(); });
    connect(&session, &RingtoneSession::cellChanged, this, [this](int row, int column) {
        const QModelIndex changed = index(row, column);
        Q_EMIT dataChanged(changed, changed, {Qt::DisplayRole});
    });
}

int SongListModel::rowCount(const QModelIndex &parent) const
{
    // Rows have no children, so any valid parent counts none.
    return parent.isValid() ? 0 : m_session.rowCount();
}

int SongListModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant SongListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    // Only the display of the name column is decoded; its edit role falls to the next branch and
    // returns the stored file name unchanged.
    if (role == Qt::DisplayRole && index.column() == Name)
        return displayFileName(cell(index.row(), Name)); // the cell keeps the file's name
    if (role == Qt::DisplayRole || role == Qt::EditRole)
        return cell(index.row(), index.column());
    // Names align left, times and lengths right.
    if (role == Qt::TextAlignmentRole)
        return index.column() == Name ? int(Qt::AlignLeft | Qt::AlignVCenter)
                                      : int(Qt::AlignRight | Qt::AlignVCenter);
    return {};
}

QVariant SongListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    static const QString headers[ColumnCount] = {
        QStringLiteral(u"歌曲名"), QStringLiteral(u"开始时间"), QStringLiteral(u"结束时间"),
        QStringLiteral(u"剪切长度"), QStringLiteral(u"歌曲长度"),
    };
    // This check keeps the headers array from being indexed out of range; vertical headers and bad
    // sections get an empty variant.
    if (orientation != Qt::Horizontal || section < 0 || section >= ColumnCount)
        return {};
    if (role == Qt::DisplayRole)
        return headers[section];
    if (role == Qt::TextAlignmentRole)
        return section == Name ? int(Qt::AlignLeft | Qt::AlignVCenter)
                               : int(Qt::AlignRight | Qt::AlignVCenter);
    return {};
}

QString SongListModel::cell(int row, int column) const
{
    return m_session.cell(row, column);
}

void SongListModel::setCell(int row, int column, const QString &text)
{
    m_session.setCell(row, column, text);
}

void SongListModel::insertSong(int row, const QString &name)
{
    m_session.insertSong(row, name);
}

void SongListModel::removeSong(int row)
{
    m_session.removeRow(row);
}

void SongListModel::clearSongs()
{
    m_session.clearRows();
}

int SongListModel::rowOfSong(const QString &name) const
{
    return m_session.rowOfSong(name);
}

} // namespace tunora
