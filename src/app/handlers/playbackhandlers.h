#pragma once

#include "platform/engine/mediaplayer.h"

#include <QObject>

class QAction;
class QListView;
class QTreeView;

namespace tunora {

class NameLabel;
class PlaybackSession;
class RingtoneSession;

// The controls PlaybackHandlers shows and binds; nothing else of the window.
struct PlaybackControls {
    QListView *songFileList = nullptr;
    QTreeView *songListView = nullptr;
    QAction *playPauseItem = nullptr;
    QAction *stopItem = nullptr;
    QAction *previousItem = nullptr;
    QAction *nextItem = nullptr;
    NameLabel *songNameLabel = nullptr;
};


// The window's ways of starting, pausing, stopping and changing songs, all through the
// sessions, and the controls that show what plays: the song-file list's selection, the song
// name, and the icon of 播放&&暂停.
class PlaybackHandlers : public QObject {
    Q_OBJECT

public:
    PlaybackHandlers(PlaybackControls controls, PlaybackSession &session, RingtoneSession &ringtone, QObject *parent = nullptr);

    // Plays the selected song-file entry; nothing when none is selected.
    void playEntry();
    // The song list double-clicked: the selected row from its start mark, the end-mark stop
    // armed.
    void songListDoubleClicked();

private:
    void showPlayState(PlayState state);
    void showPlayPauseChosen(bool playing);

    PlaybackControls m_ui;
    PlaybackSession &m_session;
    RingtoneSession &m_ringtone;
};

} // namespace tunora
