#pragma once

#include "marking/markedrow.h"

#include <QObject>

class QPoint;

class QAction;
class QMenu;
class QTreeView;

namespace tunora {

class RingtoneSession;

// The controls SongListEditHandlers shows and binds; nothing else of the window.
struct SongListEditControls {
    QTreeView *songListView = nullptr;
    QMenu *songListMenu = nullptr;
    QAction *moveUpItem = nullptr;
    QAction *moveDownItem = nullptr;
    QAction *deleteRowItem = nullptr;
    QAction *clearListItem = nullptr;
};


// The pop-up menu 合并菜单 on the song list songListView: move the selected row up or down,
// delete it, clear the list.
class SongListEditHandlers : public QObject {
    Q_OBJECT

public:
    SongListEditHandlers(SongListEditControls controls, RingtoneSession &ringtone, QObject *parent = nullptr);

    // Right button over the song list: the menu pops up at `globalPos`, owned by the main
    // window, and only while a row is selected. Returns whether it popped up.
    bool showEditMenu(const QPoint &globalPos);
    // 向上移动 / 向下移动: the selected row changes places with its neighbour, then every
    // marked row's cut length is recomputed. The selection stays on its index, so the
    // same move again undoes it.
    void moveRow(RowMove move);
    // 指点删除: removes the selected row, without asking.
    void deleteSelectedRow();
    // 清空列表: removes every row, without asking.
    void clearList();

private:
    SongListEditControls m_ui;
    RingtoneSession &m_ringtone;
};

} // namespace tunora
