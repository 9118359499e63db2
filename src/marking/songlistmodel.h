#pragma once

#include "marking/markedrow.h"

#include <QAbstractTableModel>

namespace tunora {

class RingtoneSession;

// The song list's rows as the list view `songListView` shows them: a view of the ringtone
// session's marked rows, which it never copies. Its edits are the session's commands. The
// name cell holds the song's file name as it leads to the file; the list shows it decoded
// for reading.
class SongListModel : public QAbstractTableModel {
    Q_OBJECT

public:
    enum Column {
        Name = MarkedRow::Name,
        Start = MarkedRow::Start,
        End = MarkedRow::End,
        CutLength = MarkedRow::CutLength,
        SongLength = MarkedRow::SongLength,
        ColumnCount = MarkedRow::ColumnCount
    };

    explicit SongListModel(RingtoneSession &session, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    // The session's rows and commands, by the names the list's users know.
    QString cell(int row, int column) const;
    void setCell(int row, int column, const QString &text);
    void insertSong(int row, const QString &name);
    void removeSong(int row);
    void clearSongs();
    int rowOfSong(const QString &name) const;

private:
    RingtoneSession &m_session;
};

} // namespace tunora
