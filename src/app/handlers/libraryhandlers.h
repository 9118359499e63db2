#pragma once

#include "platform/files/filepath.h"

#include <QObject>
#include <QString>

class QAction;
class QListView;

namespace tunora {

class Desktop;
class NameLabel;
class PlaybackSession;
class SearchComboBox;
class SongFileListModel;

// The controls LibraryHandlers shows and binds; nothing else of the window.
struct LibraryControls {
    QAction *refreshCommand = nullptr;
    QAction *songFolderItem = nullptr;
    SearchComboBox *searchBox = nullptr;
    NameLabel *songFolderLabel = nullptr;
    SongFileListModel *songFiles = nullptr;
    QListView *songFileList = nullptr;
};


// The song folder and its songs as the window shows them: the song-file list, the folder
// label, the list refresh, the folder chooser and the search box.
class LibraryHandlers : public QObject {
    Q_OBJECT

public:
    LibraryHandlers(LibraryControls controls, PlaybackSession &session, Desktop &desktop, QString &searchText, QObject *parent = nullptr);

    void onRefreshClicked();
    void onSongFolderChosen();

    // The search box searchBox: the typed text, the drop-down of the songs containing it,
    // and the chosen song selected (not played) in the song-file list.
    void searchTextEdited(const QString &text);
    void searchDropDownOpening();
    void searchEntryChosen(int index);

private:
    void showSongs();

    LibraryControls m_ui;
    PlaybackSession &m_session;
    Desktop &m_desktop;
    QString &m_searchText;
};

} // namespace tunora
