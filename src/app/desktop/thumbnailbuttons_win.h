#pragma once

#include "app/desktop/mediatransport.h"

#include <QPointer>

#include <windows.h>

struct ITaskbarList3;

namespace tunora {

// Previous, play/pause and next in the window's taskbar thumbnail. The taskbar takes them
// only once its button for the window exists, and forgets them when it makes that button
// anew (the window shown again, Explorer restarted): each "TaskbarButtonCreated" adds them.
class ThumbnailButtons : public TransportDisplay {
public:
    ThumbnailButtons(HWND window, MediaTransport &transport);
    ~ThumbnailButtons() override;
    ThumbnailButtons(const ThumbnailButtons &) = delete;
    ThumbnailButtons &operator=(const ThumbnailButtons &) = delete;

    // The message the taskbar sends when it has made the window's button.
    static UINT buttonCreatedMessage();

    // The taskbar's button for the window exists (again): the thumbnail buttons go on it.
    // False, with the reason, when the taskbar refuses them.
    bool addButtons(QString *problem);
    // A WM_COMMAND to the window: true when it was one of these buttons, then pressed.
    bool command(WPARAM wParam);

    void showStatus(TransportStatus status) override;
    void showTitle(const QString &) override {}

private:
    void update();

    HWND m_window;
    QPointer<MediaTransport> m_transport;
    ITaskbarList3 *m_taskbar = nullptr;
    HICON m_icons[4] = {};
    TransportStatus m_status = TransportStatus::Closed;
    bool m_added = false;
};

} // namespace tunora
