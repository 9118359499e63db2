#pragma once

#include "session/playbacksession.h"

#include "platform/settings/settingsfile.h"

#include <QString>

#include <functional>

namespace tunora {

class Desktop;
class RingtoneSession;
struct MainWindowUi;

// What the window's handlers work with: the two sessions that own the player's and the
// ringtone's state, the controls and commands that show and drive them, the desktop
// services, and the search text.
struct AppContext {
    MainWindowUi &ui;
    PlaybackSession &session;
    RingtoneSession &ringtone;
    Desktop &desktop;
    FilePath programDirectory;
    // Ends the event loop with an exit code; tests replace it.
    std::function<void(int)> endProgram;

    // What was typed into the search box.
    QString searchText;

    // Built afresh for every access, so a hand-edited file is seen at once.
    SettingsFile settings() const { return session.settings().file(); }
};

} // namespace tunora
