#include "app/handlers/songlistedithandlers.h"

#include "app/controls/listselection.h"

#include "marking/ringtonesession.h"

#include <QAction>
#include <QMenu>
#include <QTreeView>

namespace tunora {

SongListEditHandlers::SongListEditHandlers(SongListEditControls controls, RingtoneSession &ringtone, QObject *parent)
    : QObject(parent)
    , m_ui(std::move(controls))
    , m_ringtone(ringtone)
{
    SongListEditControls &ui = m_ui;
    // The list view has already selected the row under the mouse, if any, when it asks.
    connect(ui.songListView, &QWidget::customContextMenuRequested, this, [this](const QPoint &pos) {
        QTreeView *list = m_ui.songListView;
        showEditMenu(list->viewport()->mapToGlobal(pos));
    });
    connect(ui.moveUpItem, &QAction::triggered, this, [this] { moveRow(RowMove::Up); });
    connect(ui.moveDownItem, &QAction::triggered, this, [this] { moveRow(RowMove::Down); });
    connect(ui.deleteRowItem, &QAction::triggered, this, &SongListEditHandlers::deleteSelectedRow);
    connect(ui.clearListItem, &QAction::triggered, this, &SongListEditHandlers::clearList);
}

bool SongListEditHandlers::showEditMenu(const QPoint &globalPos)
{
    if (selectedRow(m_ui.songListView) == -1)
        return false;
    m_ui.songListMenu->popup(globalPos);
    return true;
}

void SongListEditHandlers::moveRow(RowMove move)
{
    m_ringtone.moveRow(selectedRow(m_ui.songListView), move);
}

void SongListEditHandlers::deleteSelectedRow()
{
    QTreeView *list = m_ui.songListView;
    const int row = selectedRow(list);
    if (row == -1)
        return;
    m_ringtone.removeRow(row);
    // The view moves the selection to a neighbour the user never chose; a second delete,
    // a move or a cut would act on it.
    list->selectionModel()->clear();
}

void SongListEditHandlers::clearList()
{
    m_ringtone.clearRows();
}

} // namespace tunora
