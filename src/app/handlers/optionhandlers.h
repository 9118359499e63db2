#pragma once

#include "session/playmode.h"

#include <QObject>

class QAction;

namespace tunora {

class PlaybackSession;
class RingtoneSession;

// The controls OptionHandlers shows and binds; nothing else of the window.
struct OptionControls {
    QAction *startMinimisedItem = nullptr;
    QAction *autoPlayItem = nullptr;
    QAction *randomItem = nullptr;
    QAction *loopItem = nullptr;
    QAction *fadeInItem = nullptr;
    QAction *fadeOutItem = nullptr;
    QAction *evenLoudnessItem = nullptr;
};


// The option items of 初始化设置, whose check states show the sessions' values: 开启最小化,
// 自动播放 and the switches of 铃声效果 the ringtone session's (each written to the settings
// file the moment it changes), 随机 and 循环 the playback session's play mode.
class OptionHandlers : public QObject {
    Q_OBJECT

public:
    OptionHandlers(OptionControls controls, PlaybackSession &session, RingtoneSession &ringtone, QObject *parent = nullptr);

    void onStartMinimisedChosen();
    void onAutoPlayChosen();
    // 随机 switches random play on, or off again into loop; 循环 always means loop.
    void onRandomChosen();
    void onLoopChosen();
    // 淡入, 淡出 and 响度统一 switch their effect on or off.
    void onEffectChosen(QAction *item);

private:
    void showPlayMode(PlayMode mode);
    void showOptions();

    OptionControls m_ui;
    PlaybackSession &m_session;
    RingtoneSession &m_ringtone;
};

} // namespace tunora
