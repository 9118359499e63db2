#include "app/desktop/sessionservices.h"

#include "app/desktop/mediatransport.h"
#include "app/desktop/systemmediacontrols_win.h"
#include "app/desktop/thumbnailbuttons_win.h"
#include "session/playbacksession.h"

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QDeadlineTimer>
#include <QWidget>

#include <cstdio>
#include <optional>

#include <windows.h>

namespace tunora {

namespace {

// Local to the user's logon session, as the session bus name is to the user's session.
constexpr wchar_t kProgramMutex[] = L"Local\\Tunora.Program";
// The running program's hidden window that takes a later launch's songs.
constexpr wchar_t kHandOverClass[] = L"Tunora.HandOver";
// What a WM_COPYDATA to that window carries: song paths, UTF-16, each ended by a zero.
constexpr ULONG_PTR kOpenSongFiles = 0x54756E01;
// Between two looks for a program whose window is not up yet.
constexpr DWORD kAskAgainMs = 25;

bool handOver(HWND holder, const QList<FilePath> &songFiles, const QDeadlineTimer &deadline)
{
    QString paths;
    for (const FilePath &file : songFiles)
        paths += file.text() + QChar(u'\0');
    COPYDATASTRUCT data{kOpenSongFiles, DWORD(paths.size() * sizeof(char16_t)),
                        const_cast<QChar *>(paths.constData())};
    // The holder may bring its window to the front, which Windows grants only with leave.
    DWORD holderProcess = 0;
    GetWindowThreadProcessId(holder, &holderProcess);
    AllowSetForegroundWindow(holderProcess);
    DWORD_PTR answer = 0;
    const auto timeout = UINT(qMax<qint64>(1, deadline.remainingTime()));
    return SendMessageTimeoutW(holder, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data), SMTO_ABORTIFHUNG, timeout,
                               &answer)
        && answer == TRUE;
}

QList<FilePath> songFilesOf(const COPYDATASTRUCT &data)
{
    const QString paths(reinterpret_cast<const QChar *>(data.lpData), qsizetype(data.cbData / sizeof(char16_t)));
    QList<FilePath> files;
    for (const QString &path : paths.split(QChar(u'\0'), Qt::SkipEmptyParts))
        files.append(FilePath(path));
    return files;
}

// The hidden window a later launch finds by its class and sends its songs to. It answers at
// once and opens them after, so that a launch never waits on a message box of this one.
class HandOverWindow : public QObject {
public:
    HandOverWindow(PlaybackSession &session, WindowCommands window) : m_session(session), m_commands(std::move(window))
    {
        WNDCLASSEXW windowClass{};
        windowClass.cbSize = sizeof(windowClass);
        windowClass.lpfnWndProc = &HandOverWindow::receive;
        windowClass.hInstance = GetModuleHandleW(nullptr);
        windowClass.lpszClassName = kHandOverClass;
        RegisterClassExW(&windowClass);
        m_window = CreateWindowExW(0, kHandOverClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                   windowClass.hInstance, nullptr);
        if (m_window)
            SetWindowLongPtrW(m_window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    }
    ~HandOverWindow() override
    {
        if (m_window)
            DestroyWindow(m_window);
    }
    bool isUp() const { return m_window != nullptr; }

private:
    static LRESULT CALLBACK receive(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
    {
        auto *self = reinterpret_cast<HandOverWindow *>(GetWindowLongPtrW(window, GWLP_USERDATA));
        const auto *data = reinterpret_cast<const COPYDATASTRUCT *>(lParam);
        if (message != WM_COPYDATA || !self || !data || data->dwData != kOpenSongFiles)
            return DefWindowProcW(window, message, wParam, lParam);
        QMetaObject::invokeMethod(
            self,
            [self, files = songFilesOf(*data)] {
                if (!files.isEmpty())
                    self->m_session.openFiles(files);
                self->m_commands.raise();
            },
            Qt::QueuedConnection);
        return TRUE;
    }

    PlaybackSession &m_session;
    WindowCommands m_commands;
    HWND m_window = nullptr;
};

// The program's main window, which the taskbar and the media overlay know it by.
HWND mainWindow()
{
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (widget->objectName() == QLatin1String("mainWindow"))
            return reinterpret_cast<HWND>(widget->winId());
    return nullptr;
}

std::optional<TransportButton> appCommandButton(LPARAM lParam)
{
    switch (GET_APPCOMMAND_LPARAM(lParam)) {
    case APPCOMMAND_MEDIA_PLAY_PAUSE:
        return TransportButton::PlayPause;
    case APPCOMMAND_MEDIA_PLAY:
        return TransportButton::Play;
    case APPCOMMAND_MEDIA_PAUSE:
        return TransportButton::Pause;
    case APPCOMMAND_MEDIA_STOP:
        return TransportButton::Stop;
    case APPCOMMAND_MEDIA_NEXTTRACK:
        return TransportButton::Next;
    case APPCOMMAND_MEDIA_PREVIOUSTRACK:
        return TransportButton::Previous;
    default:
        return std::nullopt;
    }
}

// The media overlay, the media keys and the taskbar thumbnail's buttons of the main window,
// all on one transport over the session. Where the overlay cannot be had, the media keys
// come as WM_APPCOMMAND to the window that has the focus, and are taken there.
class WindowMedia : public QObject, public QAbstractNativeEventFilter {
public:
    WindowMedia(PlaybackSession &session, HWND window)
        : m_window(window)
        , m_transport(session)
        , m_thumbnails(window, m_transport)
    {
        QString problem;
        m_overlay = SystemMediaControls::forWindow(window, m_transport, &problem);
        if (!m_overlay)
            std::fprintf(stderr, "tunora: no media overlay: %s; the media keys work while the window has the focus\n",
                         qPrintable(problem));
        // The taskbar may have made the window's button before this filter listened.
        addThumbnailButtons();
        QCoreApplication::instance()->installNativeEventFilter(this);
    }
    ~WindowMedia() override { QCoreApplication::instance()->removeNativeEventFilter(this); }

    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *result) override
    {
        if (eventType != "windows_generic_MSG")
            return false;
        const MSG *msg = static_cast<const MSG *>(message);
        if (msg->hwnd != m_window)
            return false;
        if (msg->message == ThumbnailButtons::buttonCreatedMessage()) {
            addThumbnailButtons();
            return false;
        }
        if (msg->message == WM_COMMAND && m_thumbnails.command(msg->wParam)) {
            *result = 0;
            return true;
        }
        // With the overlay, Windows hands the media keys to it; taking them here too would
        // press each twice.
        if (msg->message == WM_APPCOMMAND && !m_overlay) {
            if (const std::optional<TransportButton> button = appCommandButton(msg->lParam)) {
                m_transport.press(*button);
                *result = TRUE;
                return true;
            }
        }
        return false;
    }

private:
    void addThumbnailButtons()
    {
        QString problem;
        if (!m_thumbnails.addButtons(&problem) && !m_thumbnailProblemTold) {
            m_thumbnailProblemTold = true;
            std::fprintf(stderr, "tunora: no buttons in the taskbar thumbnail: %s\n", qPrintable(problem));
        }
    }

    HWND m_window;
    MediaTransport m_transport;
    ThumbnailButtons m_thumbnails;
    std::unique_ptr<SystemMediaControls> m_overlay;
    bool m_thumbnailProblemTold = false;
};

// What the program of the session serves: the hand-over and the window's media controls.
class SessionServices : public QObject {
public:
    SessionServices(std::unique_ptr<HandOverWindow> handOver, std::unique_ptr<WindowMedia> media)
        : m_handOver(std::move(handOver))
        , m_media(std::move(media))
    {
    }

private:
    std::unique_ptr<HandOverWindow> m_handOver;
    std::unique_ptr<WindowMedia> m_media;
};

} // namespace

SessionLaunch launchInThisSession(const QList<FilePath> &songFiles)
{
    // Held until the process ends, when Windows lets it go; asking for it at its creation
    // makes exactly one of any launches however close together its owner.
    const HANDLE mutex = CreateMutexW(nullptr, TRUE, kProgramMutex);
    if (!mutex)
        return {SessionLaunch::RunsAlone, QStringLiteral("Windows refused the program's mutex (error %1)").arg(GetLastError())};
    if (GetLastError() != ERROR_ALREADY_EXISTS)
        return {SessionLaunch::OwnsName, {}};
    const QDeadlineTimer deadline(kAnswerTimeoutMs);
    for (;;) {
        // The holder ended without handing it on (it crashed, or ended while this one
        // waited): the mutex is this launch's now.
        const DWORD wait = WaitForSingleObject(mutex, 0);
        if (wait == WAIT_OBJECT_0 || wait == WAIT_ABANDONED)
            return {SessionLaunch::OwnsName, {}};
        // Until its window is up the holder has no hand-over window; look again.
        if (const HWND holder = FindWindowExW(HWND_MESSAGE, nullptr, kHandOverClass, nullptr);
            holder && handOver(holder, songFiles, deadline)) {
            CloseHandle(mutex);
            return {SessionLaunch::HandedOver, {}};
        }
        if (deadline.hasExpired()) {
            CloseHandle(mutex);
            return {SessionLaunch::RunsAlone, QStringLiteral("the program running in this session does not answer")};
        }
        Sleep(kAskAgainMs);
    }
}

std::unique_ptr<QObject> serveSession(PlaybackSession &session, WindowCommands window)
{
    auto handOverWindow = std::make_unique<HandOverWindow>(session, std::move(window));
    if (!handOverWindow->isUp()) {
        std::fprintf(stderr, "tunora: a later launch cannot hand its songs to this one (error %lu)\n", GetLastError());
        handOverWindow.reset();
    }
    std::unique_ptr<WindowMedia> media;
    if (const HWND main = mainWindow())
        media = std::make_unique<WindowMedia>(session, main);
    else
        std::fprintf(stderr, "tunora: no main window for the media keys and the taskbar buttons\n");
    if (!handOverWindow && !media)
        return nullptr;
    return std::make_unique<SessionServices>(std::move(handOverWindow), std::move(media));
}

} // namespace tunora
