#pragma once

#include <QList>
#include <QObject>
#include <QString>

namespace tunora {

class PlaybackSession;

// The buttons the system's media controls offer: the media overlay's, the keyboard's media
// keys and the taskbar thumbnail's. Play and Pause come apart from the overlay; a key or a
// thumbnail button toggles.
enum class TransportButton { Play, Pause, PlayPause, Stop, Next, Previous };

// What the controls show of the player.
enum class TransportStatus { Closed, Stopped, Playing, Paused };

// One place the system shows the player: the media overlay, the taskbar's thumbnail buttons.
// Each implementation speaks to one system interface; the adapter knows them only as this.
class TransportDisplay {
public:
    virtual ~TransportDisplay() = default;
    virtual void showStatus(TransportStatus status) = 0;
    // The song's name as the window shows it; empty while there is none.
    virtual void showTitle(const QString &title) = 0;
};

// Between the playback session and the system's media controls, with no system call in it:
// the session's play state and current song go to every display attached, and a button
// pressed there becomes the session's command.
class MediaTransport : public QObject {
    Q_OBJECT

public:
    explicit MediaTransport(PlaybackSession &session, QObject *parent = nullptr);

    // Shows the present state at once, then every change. The display outlives its
    // attachment or is detached first.
    void attach(TransportDisplay *display);
    void detach(TransportDisplay *display);

    // A button of any display or key: the command it stands for.
    void press(TransportButton button);

    TransportStatus status() const { return m_status; }
    QString title() const;

private:
    void showStatus(TransportStatus status);
    void showTitle();

    PlaybackSession &m_session;
    QList<TransportDisplay *> m_displays;
    TransportStatus m_status;
};

} // namespace tunora
