/*
 * Puts previous, play/pause and next buttons into the taskbar thumbnail of one window and turns
 * their clicks into transport presses. The icons are made once in the constructor, and the
 * transport's status is read then, so that addButtons, run on each TaskbarButtonCreated message,
 * shows the right face on play/pause. WM_COMMAND reaches command. showStatus refreshes only the
 * play/pause button, through update, once the buttons are on.
 */
#include "app/desktop/thumbnailbuttons_win.h"

#include "app/controls/transporticons.h"

#include <QImage>
#include <QPixmap>

#include <shobjidl.h>

namespace tunora {

namespace {

// The buttons' ids, which come back in WM_COMMAND; the icons are kept in this order too.
enum : UINT { kPrevious = 0, kPlayPause = 1, kNext = 2 };
// Icon slots differ from button ids because play and pause share one button, which shows slot 1 or
// slot 2.
enum { kPreviousIcon = 0, kPlayIcon = 1, kPauseIcon = 2, kNextIcon = 3 };
// Width and height in pixels.
constexpr int kIconSize = 16;

// The caller owns the HICON made here; the destructor destroys all four.
HICON iconOf(QStyle::StandardPixmap kind)
{
    return transportIcon(kind).pixmap(kIconSize, kIconSize).toImage().toHICON();
}

// Copies at most one unit less than szTip holds and always terminates, so a 300-unit tip in the
// 260-unit field keeps its first 259 units.
void setTip(THUMBBUTTON &button, const QString &tip)
{
    const qsizetype length = qMin<qsizetype>(tip.size(), qsizetype(std::size(button.szTip)) - 1);
    std::copy_n(reinterpret_cast<const wchar_t *>(tip.utf16()), length, button.szTip);
    button.szTip[length] = L'\0';
}

} // namespace

ThumbnailButtons::ThumbnailButtons(HWND window, MediaTransport &transport)
    : m_window(window)
    , m_transport(&transport)
{
    m_icons[kPreviousIcon] = iconOf(QStyle::SP_MediaSkipBackward);
    m_icons[kPlayIcon] = iconOf(QStyle::SP_MediaPlay);
    m_icons[kPauseIcon] = iconOf(QStyle::SP_MediaPause);
    m_icons[kNextIcon] = iconOf(QStyle::SP_MediaSkipForward);
    // Read now, so that the first addButtons, which may come before any status change, shows play
    // or pause correctly.
    m_status = transport.status();
    transport.attach(this);
}

ThumbnailButtons::~ThumbnailButtons()
{
    if (m_transport)
        m_transport->detach(this);
    if (m_taskbar)
        m_taskbar->Release();
    for (HICON icon : m_icons)
        if (icon)
            DestroyIcon(icon);
}

// Registered once per process; the same string yields the same id the taskbar sends.
UINT ThumbnailButtons::buttonCreatedMessage()
{
    static const UINT message = RegisterWindowMessageW(L"TaskbarButtonCreated");
    return message;
}

bool ThumbnailButtons::addButtons(QString *problem)
{
    // The taskbar object is made on the first call only; on failure it is released and left null,
    // so a later call tries again.
    if (!m_taskbar) {
        // COM needs the thread in an apartment; Qt's OLE has usually put it in one already,
        // which this is then told. Kept for the process.
        CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
        HRESULT result = CoCreateInstance(CLSID_TaskbarList, nullptr, CLSCTX_INPROC_SERVER, IID_ITaskbarList3,
                                          reinterpret_cast<void **>(&m_taskbar));
        if (SUCCEEDED(result))
            result = m_taskbar->HrInit();
        if (FAILED(result)) {
            if (m_taskbar)
                m_taskbar->Release();
            m_taskbar = nullptr;
            *problem = QStringLiteral("the taskbar offers no thumbnail buttons (error 0x%1)")
                           .arg(quint32(result), 8, 16, QLatin1Char('0'));
            return false;
        }
    }
    // Indexed by id, which works because the ids run 0, 1, 2.
    THUMBBUTTON buttons[3] = {};
    for (UINT id : {kPrevious, kPlayPause, kNext}) {
        buttons[id].iId = id;
        buttons[id].dwMask = THUMBBUTTONMASK(THB_ICON | THB_TOOLTIP | THB_FLAGS);
        buttons[id].dwFlags = THBF_ENABLED;
    }
    buttons[kPrevious].hIcon = m_icons[kPreviousIcon];
    setTip(buttons[kPrevious], QStringLiteral(u"上一首"));
    buttons[kNext].hIcon = m_icons[kNextIcon];
    setTip(buttons[kNext], QStringLiteral(u"下一首"));
    const bool playing = m_status == TransportStatus::Playing;
    buttons[kPlayPause].hIcon = m_icons[playing ? kPauseIcon : kPlayIcon];
    setTip(buttons[kPlayPause], playing ? QStringLiteral(u"暂停") : QStringLiteral(u"播放"));
    // A button made anew has none; one the taskbar still has takes the update instead.
    HRESULT result = m_taskbar->ThumbBarAddButtons(m_window, 3, buttons);
    if (FAILED(result))
        result = m_taskbar->ThumbBarUpdateButtons(m_window, 3, buttons);
    // update does nothing until this is true.
    m_added = SUCCEEDED(result);
    if (!m_added)
        *problem = QStringLiteral("the taskbar refuses the thumbnail buttons (error 0x%1)")
                       .arg(quint32(result), 8, 16, QLatin1Char('0'));
    return m_added;
}

// HIWORD carries the notification and LOWORD the button id; once the transport is gone every
// command returns false.
bool ThumbnailButtons::command(WPARAM wParam)
{
    if (HIWORD(wParam) != THBN_CLICKED || !m_transport)
        return false;
    switch (LOWORD(wParam)) {
    case kPrevious:
        m_transport->press(TransportButton::Previous);
        return true;
    case kPlayPause:
        m_transport->press(TransportButton::PlayPause);
        return true;
    case kNext:
        m_transport->press(TransportButton::Next);
        return true;
    default:
        return false;
    }
}

void ThumbnailButtons::showStatus(TransportStatus status)
{
    m_status = status;
    update();
}

// Only the play/pause button changes with status, so it is the only one sent, and the result goes
// unchecked.
void ThumbnailButtons::update()
{
    if (!m_added || !m_taskbar)
        return;
    THUMBBUTTON button{};
    const bool playing = m_status == TransportStatus::Playing;
    button.iId = kPlayPause;
    button.dwMask = THUMBBUTTONMASK(THB_ICON | THB_TOOLTIP | THB_FLAGS);
    button.dwFlags = THBF_ENABLED;
    button.hIcon = m_icons[playing ? kPauseIcon : kPlayIcon];
    setTip(button, playing ? QStringLiteral(u"暂停") : QStringLiteral(u"播放"));
    m_taskbar->ThumbBarUpdateButtons(m_window, 1, &button);
}

} // namespace tunora
