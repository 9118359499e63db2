/*
 * Declares by hand the small part of the Windows.Media WinRT ABI that SystemMediaControls calls,
 * and declares that class. The interfaces are pure-virtual structs whose declaration order forms
 * the vtable Windows calls through, so each method fixes the slot of the ones after it. The enums
 * carry the integer values Windows reads and writes. SystemMediaControls is a TransportDisplay
 * made by forWindow for one window: it holds a reference to the controls and a ButtonHandler
 * registered on them, and it pushes the transport's state into them.
 */
#pragma once

#include "app/desktop/mediatransport.h"

#include <QPointer>
#include <QString>

#include <memory>

#include <inspectable.h>
#include <windows.h>

// The few Windows.Media interfaces of the WinRT ABI the media overlay needs, declared here:
// MinGW-w64's headers have neither systemmediatransportcontrolsinterop.h nor these. The
// methods are in the order of the Windows SDK's windows.media.h; those not called are there
// only to hold their places in the table.
namespace tunora::winmedia {

// Windows reads these exact numbers, so changing one sends a different status.
enum MediaPlaybackStatus : INT32 { StatusClosed = 0, StatusChanging = 1, StatusStopped = 2, StatusPlaying = 3, StatusPaused = 4 };
// Only TypeMusic is set by the code.
enum MediaPlaybackType : INT32 { TypeUnknown = 0, TypeMusic = 1 };
// Windows reports the pressed button as one of these numbers; transportButton turns five of them
// into presses.
enum ControlsButton : INT32 {
    ButtonPlay = 0, ButtonPause = 1, ButtonStop = 2, ButtonRecord = 3, ButtonFastForward = 4,
    ButtonRewind = 5, ButtonNext = 6, ButtonPrevious = 7, ButtonChannelUp = 8, ButtonChannelDown = 9
};

// {ddb0472d-c911-4a1f-86d9-dc3d71a95f5a}
struct ISystemMediaTransportControlsInterop : IInspectable {
    // forWindow asks for IID_ISystemMediaTransportControls here and receives the controls of the
    // given window.
    virtual HRESULT STDMETHODCALLTYPE GetForWindow(HWND appWindow, REFIID riid, void **controls) = 0;
};

// Windows.Media.MusicDisplayProperties
struct IMusicDisplayProperties : IInspectable {
    virtual HRESULT STDMETHODCALLTYPE get_Title(HSTRING *value) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_Title(HSTRING value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_AlbumArtist(HSTRING *value) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_AlbumArtist(HSTRING value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Artist(HSTRING *value) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_Artist(HSTRING value) = 0;
};

// Windows.Media.SystemMediaTransportControlsDisplayUpdater
struct ISystemMediaTransportControlsDisplayUpdater : IInspectable {
    virtual HRESULT STDMETHODCALLTYPE get_Type(MediaPlaybackType *value) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_Type(MediaPlaybackType value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_AppMediaId(HSTRING *value) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_AppMediaId(HSTRING value) = 0;
    // Thumbnail and the other undeclared WinRT types are typed IInspectable, because only the
    // pointer-sized parameter matters for the slot.
    virtual HRESULT STDMETHODCALLTYPE get_Thumbnail(IInspectable **value) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_Thumbnail(IInspectable *value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_MusicProperties(IMusicDisplayProperties **value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_VideoProperties(IInspectable **value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_ImageProperties(IInspectable **value) = 0;
    virtual HRESULT STDMETHODCALLTYPE CopyFromFileAsync(INT32 type, IInspectable *source, IInspectable **operation) = 0;
    virtual HRESULT STDMETHODCALLTYPE ClearAll() = 0;
    virtual HRESULT STDMETHODCALLTYPE Update() = 0;
};

// Windows.Media.SystemMediaTransportControlsButtonPressedEventArgs
struct ISystemMediaTransportControlsButtonPressedEventArgs : IInspectable {
    virtual HRESULT STDMETHODCALLTYPE get_Button(ControlsButton *value) = 0;
};

// Forward-declared because the handler's Invoke names it before its full definition below.
struct ISystemMediaTransportControls;

// TypedEventHandler<SystemMediaTransportControls, SystemMediaTransportControlsButtonPressedEventArgs>,
// {0557e996-7b23-5bae-aa81-ea0d671143a4}
struct IButtonPressedHandler : IUnknown {
    // It derives from IUnknown rather than IInspectable, as WinRT delegates do, so Invoke takes
    // the slot straight after the three IUnknown methods.
    virtual HRESULT STDMETHODCALLTYPE Invoke(ISystemMediaTransportControls *sender,
                                             ISystemMediaTransportControlsButtonPressedEventArgs *args) = 0;
};

// {99fa3ff4-1742-42a6-902e-087d41f965ec}
struct ISystemMediaTransportControls : IInspectable {
    // The constructor writes IsEnabled and five button flags; put_PlaybackStatus follows each
    // status change and the destructor's close.
    virtual HRESULT STDMETHODCALLTYPE get_PlaybackStatus(MediaPlaybackStatus *value) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_PlaybackStatus(MediaPlaybackStatus value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_DisplayUpdater(ISystemMediaTransportControlsDisplayUpdater **value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_SoundLevel(INT32 *value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_IsEnabled(boolean *value) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_IsEnabled(boolean value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_IsPlayEnabled(boolean *value) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_IsPlayEnabled(boolean value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_IsStopEnabled(boolean *value) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_IsStopEnabled(boolean value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_IsPauseEnabled(boolean *value) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_IsPauseEnabled(boolean value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_IsRecordEnabled(boolean *value) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_IsRecordEnabled(boolean value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_IsFastForwardEnabled(boolean *value) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_IsFastForwardEnabled(boolean value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_IsRewindEnabled(boolean *value) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_IsRewindEnabled(boolean value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_IsPreviousEnabled(boolean *value) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_IsPreviousEnabled(boolean value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_IsNextEnabled(boolean *value) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_IsNextEnabled(boolean value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_IsChannelUpEnabled(boolean *value) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_IsChannelUpEnabled(boolean value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_IsChannelDownEnabled(boolean *value) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_IsChannelDownEnabled(boolean value) = 0;
    // The token written here is the one remove_ButtonPressed takes back.
    virtual HRESULT STDMETHODCALLTYPE add_ButtonPressed(IButtonPressedHandler *handler, INT64 *token) = 0;
    virtual HRESULT STDMETHODCALLTYPE remove_ButtonPressed(INT64 token) = 0;
    virtual HRESULT STDMETHODCALLTYPE add_PropertyChanged(IUnknown *handler, INT64 *token) = 0;
    virtual HRESULT STDMETHODCALLTYPE remove_PropertyChanged(INT64 token) = 0;
};

// Each is defined once, in the matching source.
extern const IID IID_ISystemMediaTransportControlsInterop;
extern const IID IID_ISystemMediaTransportControls;
extern const IID IID_IButtonPressedHandler;

} // namespace tunora::winmedia

namespace tunora {

// The media overlay and the media keys through the System Media Transport Controls of one
// window: the transport's state shown there, its buttons pressed on the transport. Windows
// raises the buttons on a thread of its own; they reach the transport on its thread.
class SystemMediaControls : public TransportDisplay {
public:
    // Takes a reference to `controls`; attaches itself to `transport`.
    SystemMediaControls(winmedia::ISystemMediaTransportControls *controls, MediaTransport &transport);
    // Detaches, unregisters the handler and sets the status to closed before it releases the
    // controls.
    ~SystemMediaControls() override;
    SystemMediaControls(const SystemMediaControls &) = delete;
    SystemMediaControls &operator=(const SystemMediaControls &) = delete;

    // The controls of `window`, or nullptr with the reason in `problem` where Windows has
    // none (before Windows 10, Wine).
    static std::unique_ptr<SystemMediaControls> forWindow(HWND window, MediaTransport &transport, QString *problem);

    // The transport calls this on each change; it is mapped to the Windows status numbers.
    void showStatus(TransportStatus status) override;
    // An empty title clears the overlay.
    void showTitle(const QString &title) override;

private:
    // Reference counted, so it may outlive this object.
    class ButtonHandler;

    // Holds one reference of its own, taken in the constructor and released in the destructor.
    winmedia::ISystemMediaTransportControls *m_controls;
    // Turns null when the transport is destroyed, so the destructor detaches only from a live one.
    QPointer<MediaTransport> m_transport;
    // Never deleted here directly: the destructor releases this object's reference.
    ButtonHandler *m_handler = nullptr;
    // Valid only while m_registered is true.
    INT64 m_token = 0;
    bool m_registered = false;
};

} // namespace tunora
