/*
 * Connects a MediaTransport to the Windows System Media Transport Controls of one window, and
 * loads the WinRT entry points from combase.dll at run time. forWindow checks those entry points,
 * gets the interop factory by class name and asks it for the controls of the window. The
 * constructor then enables five buttons, registers a ButtonHandler and attaches to the transport,
 * which from then on pushes status and title through showStatus and showTitle. Button presses
 * arrive in ButtonHandler::Invoke on a Windows thread and are queued to the transport's thread.
 * The destructor undoes these steps in reverse, and the handler's forget cuts it off from the
 * transport while Windows may still hold it.
 */
#include "app/desktop/systemmediacontrols_win.h"

#include <atomic>
#include <mutex>

#include <hstring.h>
#include <objbase.h>

namespace tunora::winmedia {

// Interface ids passed to the activation factory, to GetForWindow and to the handler's
// QueryInterface; the header declares them extern.
const IID IID_ISystemMediaTransportControlsInterop = {
    0xddb0472d, 0xc911, 0x4a1f, {0x86, 0xd9, 0xdc, 0x3d, 0x71, 0xa9, 0x5f, 0x5a}};
const IID IID_ISystemMediaTransportControls = {
    0x99fa3ff4, 0x1742, 0x42a6, {0x90, 0x2e, 0x08, 0x7d, 0x41, 0xf9, 0x65, 0xec}};
const IID IID_IButtonPressedHandler = {
    0x0557e996, 0x7b23, 0x5bae, {0xaa, 0x81, 0xea, 0x0d, 0x67, 0x11, 0x43, 0xa4}};

} // namespace tunora::winmedia

namespace tunora {

using namespace winmedia;

namespace {

// {94ea2b94-e9cc-49e0-c0ff-ee64ca8f5b90}: a handler callable from any thread, which Windows
// asks of its event handlers before it calls them from its own.
const IID kIAgileObject = {0x94ea2b94, 0xe9cc, 0x49e0, {0xc0, 0xff, 0xee, 0x64, 0xca, 0x8f, 0x5b, 0x90}};

// The WinRT calls, from combase.dll, which Windows has from 8 on: linked directly, the
// program would not start on Windows 7.
struct WinRt {
    using GetFactory = HRESULT(WINAPI *)(HSTRING, REFIID, void **);
    using CreateString = HRESULT(WINAPI *)(LPCWSTR, UINT32, HSTRING *);
    using DeleteString = HRESULT(WINAPI *)(HSTRING);
    // Each stays null when combase.dll or that export is missing; isThere needs all three.
    GetFactory getActivationFactory = nullptr;
    CreateString createString = nullptr;
    DeleteString deleteString = nullptr;

    static const WinRt &get()
    {
        // Resolved once, on the first call, through the thread-safe initialisation of a
        // function-local static; the module handle is neither kept nor freed here, so the pointers
        // stay usable.
        static const WinRt calls = [] {
            WinRt found;
            if (const HMODULE combase = LoadLibraryW(L"combase.dll")) {
                found.getActivationFactory =
                    reinterpret_cast<GetFactory>(reinterpret_cast<void *>(GetProcAddress(combase, "RoGetActivationFactory")));
                found.createString =
                    reinterpret_cast<CreateString>(reinterpret_cast<void *>(GetProcAddress(combase, "WindowsCreateString")));
                found.deleteString =
                    reinterpret_cast<DeleteString>(reinterpret_cast<void *>(GetProcAddress(combase, "WindowsDeleteString")));
            }
            return found;
        }();
        return calls;
    }
    bool isThere() const { return getActivationFactory && createString && deleteString; }
};

// An HSTRING of a text, deleted with it; null (the empty string) where WinRT is not there.
class HString {
public:
    // text.size() counts UTF-16 units, which is the length WindowsCreateString expects; without
    // WinRT m_string stays null.
    explicit HString(const QString &text)
    {
        const WinRt &winRt = WinRt::get();
        if (winRt.createString)
            winRt.createString(reinterpret_cast<LPCWSTR>(text.utf16()), UINT32(text.size()), &m_string);
    }
    // Deletes only a string that was actually made.
    ~HString()
    {
        if (m_string)
            WinRt::get().deleteString(m_string);
    }
    HString(const HString &) = delete;
    HString &operator=(const HString &) = delete;
    HSTRING get() const { return m_string; }

private:
    HSTRING m_string = nullptr;
};

// Releases the held COM pointer at scope end; get_* calls write their out-parameter straight into
// object, so every early return still releases what was obtained.
template <typename T>
struct Released {
    T *object = nullptr;
    ~Released()
    {
        if (object)
            object->Release();
    }
};

// Closed, and any value outside the four listed, become StatusClosed; StatusChanging is never
// produced.
MediaPlaybackStatus playbackStatus(TransportStatus status)
{
    switch (status) {
    case TransportStatus::Playing:
        return StatusPlaying;
    case TransportStatus::Paused:
        return StatusPaused;
    case TransportStatus::Stopped:
        return StatusStopped;
    case TransportStatus::Closed:
        break;
    }
    return StatusClosed;
}

// Maps exactly the five buttons the constructor enables; Record, FastForward, Rewind and the
// channel buttons return false and leave *pressed untouched, so Invoke ignores them.
bool transportButton(ControlsButton button, TransportButton *pressed)
{
    switch (button) {
    case ButtonPlay:
        *pressed = TransportButton::Play;
        return true;
    case ButtonPause:
        *pressed = TransportButton::Pause;
        return true;
    case ButtonStop:
        *pressed = TransportButton::Stop;
        return true;
    case ButtonNext:
        *pressed = TransportButton::Next;
        return true;
    case ButtonPrevious:
        *pressed = TransportButton::Previous;
        return true;
    default:
        return false;
    }
}

} // namespace

// The handler Windows calls with a pressed button, from a thread of its own. It may be held
// by Windows after the controls are gone: then it passes nothing on.
class SystemMediaControls::ButtonHandler : public IButtonPressedHandler {
public:
    // Keeps the transport as a raw pointer; only forget, under m_mutex, clears it.
    explicit ButtonHandler(MediaTransport *transport) : m_transport(transport) {}

    // The owner calls this before dropping its reference, so a press raised later finds null and
    // queues nothing.
    void forget()
    {
        const std::lock_guard lock(m_mutex);
        m_transport = nullptr;
    }

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void **object) override
    {
        if (!object)
            return E_POINTER;
        // Answering for IAgileObject lets Windows call the handler from any thread; any other id
        // gets E_NOINTERFACE and a null out pointer.
        if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, kIAgileObject) || IsEqualIID(iid, IID_IButtonPressedHandler)) {
            *object = static_cast<IButtonPressedHandler *>(this);
            AddRef();
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++m_references; }
    // At zero the object deletes itself; the private destructor keeps anything else from deleting
    // it.
    ULONG STDMETHODCALLTYPE Release() override
    {
        const ULONG left = --m_references;
        if (left == 0)
            delete this;
        return left;
    }

    // Returns S_OK in every case, so an unknown button or a failed get_Button is dropped silently.
    // Holding the lock keeps forget from clearing m_transport between the check and the queueing.
    HRESULT STDMETHODCALLTYPE Invoke(ISystemMediaTransportControls *,
                                     ISystemMediaTransportControlsButtonPressedEventArgs *args) override
    {
        ControlsButton button{};
        TransportButton pressed{};
        if (!args || FAILED(args->get_Button(&button)) || !transportButton(button, &pressed))
            return S_OK;
        const std::lock_guard lock(m_mutex);
        // Queued to the transport's thread; dropped there if the transport is gone by then.
        if (m_transport)
            QMetaObject::invokeMethod(m_transport, [transport = m_transport, pressed] { transport->press(pressed); },
                                      Qt::QueuedConnection);
        return S_OK;
    }

private:
    virtual ~ButtonHandler() = default;

    // Starts at 1 for the reference SystemMediaControls keeps in m_handler; any reference Windows
    // takes comes on top of it.
    std::atomic<ULONG> m_references{1};
    std::mutex m_mutex;
    MediaTransport *m_transport;
};

// controls must not be null. Its AddRef pairs with the Release in the destructor, so forWindow's
// Released wrapper can drop its own reference. The enabled buttons match the ones transportButton
// maps. Attaching comes last, once the handler is registered.
SystemMediaControls::SystemMediaControls(ISystemMediaTransportControls *controls, MediaTransport &transport)
    : m_controls(controls)
    , m_transport(&transport)
{
    m_controls->AddRef();
    m_controls->put_IsEnabled(true);
    m_controls->put_IsPlayEnabled(true);
    m_controls->put_IsPauseEnabled(true);
    m_controls->put_IsStopEnabled(true);
    m_controls->put_IsNextEnabled(true);
    m_controls->put_IsPreviousEnabled(true);
    m_handler = new ButtonHandler(&transport);
    // m_token means something only when this succeeded, and the destructor removes it only then.
    m_registered = SUCCEEDED(m_controls->add_ButtonPressed(m_handler, &m_token));
    transport.attach(this);
}

// Order matters: detaching first stops further showStatus calls, removing the handler stops new
// presses, forget covers presses already raised, and StatusClosed is written before the last
// reference to the controls goes. m_transport is null here if the transport was destroyed first.
SystemMediaControls::~SystemMediaControls()
{
    if (m_transport)
        m_transport->detach(this);
    if (m_registered)
        m_controls->remove_ButtonPressed(m_token);
    m_handler->forget();
    m_handler->Release();
    m_controls->put_PlaybackStatus(StatusClosed);
    m_controls->Release();
}

void SystemMediaControls::showStatus(TransportStatus status)
{
    m_controls->put_PlaybackStatus(playbackStatus(status));
}

// An empty title clears everything shown. Any other title sets the type to music before the music
// properties are fetched, and Update publishes the change in both cases, even when the music
// properties could not be had.
void SystemMediaControls::showTitle(const QString &title)
{
    Released<ISystemMediaTransportControlsDisplayUpdater> updater;
    if (FAILED(m_controls->get_DisplayUpdater(&updater.object)) || !updater.object)
        return;
    if (title.isEmpty()) {
        updater.object->ClearAll();
        updater.object->Update();
        return;
    }
    Released<IMusicDisplayProperties> music;
    updater.object->put_Type(TypeMusic);
    if (SUCCEEDED(updater.object->get_MusicProperties(&music.object)) && music.object) {
        // The HSTRING lives to the end of this block, which is past put_Title.
        const HString text(title);
        music.object->put_Title(text.get());
    }
    updater.object->Update();
}

// problem must not be null; it is written on each failure. Error codes print as eight hex digits
// of their unsigned value, so a result of -1 reads ffffffff.
std::unique_ptr<SystemMediaControls> SystemMediaControls::forWindow(HWND window, MediaTransport &transport,
                                                                   QString *problem)
{
    const WinRt &winRt = WinRt::get();
    if (!winRt.isThere()) {
        *problem = QStringLiteral("Windows has no WinRT here (before Windows 8)");
        return nullptr;
    }
    // WinRT needs the thread in a COM apartment; Qt's OLE has usually put it in one already,
    // which this is then told. Kept for the process.
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    const HString className(QStringLiteral("Windows.Media.SystemMediaTransportControls"));
    Released<ISystemMediaTransportControlsInterop> interop;
    HRESULT result = winRt.getActivationFactory(className.get(), IID_ISystemMediaTransportControlsInterop,
                                                reinterpret_cast<void **>(&interop.object));
    if (FAILED(result) || !interop.object) {
        *problem = QStringLiteral("Windows offers no system media transport controls here (error 0x%1)")
                       .arg(quint32(result), 8, 16, QLatin1Char('0'));
        return nullptr;
    }
    Released<ISystemMediaTransportControls> controls;
    result = interop.object->GetForWindow(window, IID_ISystemMediaTransportControls,
                                          reinterpret_cast<void **>(&controls.object));
    if (FAILED(result) || !controls.object) {
        *problem = QStringLiteral("the system media transport controls refuse this window (error 0x%1)")
                       .arg(quint32(result), 8, 16, QLatin1Char('0'));
        return nullptr;
    }
    // The Released wrapper drops its reference after the constructor has taken one of its own.
    return std::make_unique<SystemMediaControls>(controls.object, transport);
}

} // namespace tunora
