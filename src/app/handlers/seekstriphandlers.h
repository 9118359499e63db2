#pragma once

#include <QObject>

namespace tunora {

class PlaybackSession;
class RingtoneSession;
class SeekStrip;

// The controls SeekStripHandlers shows and binds; nothing else of the window.
struct SeekStripControls {
    SeekStrip *seekStrip = nullptr;
};

enum class OpenState;
class SongOverviews;

// The seek strip shows the playing song's overview and the current song's marks, whichever
// way they change; a band edge dragged on it moves that mark as typing its position does.
class SeekStripHandlers : public QObject {
    Q_OBJECT

public:
    SeekStripHandlers(SeekStripControls controls, PlaybackSession &session, RingtoneSession &ringtone, QObject *parent = nullptr);

    SongOverviews &overviews() const { return *m_overviews; }

private:
    void onOpenStateChanged(OpenState state);
    void showMarks();

    SeekStripControls m_ui;
    PlaybackSession &m_session;
    RingtoneSession &m_ringtone;
    SongOverviews *m_overviews;
};

} // namespace tunora
