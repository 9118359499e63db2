/*
 * Checks how SystemMediaControls drives the Windows media overlay, using hand-written fakes of the
 * WinRT transport-control interfaces. The fakes record whatever the code under test writes: the
 * enabled flags, each playback status, the title at every display update, the registered button
 * handler and the token it removes. A PlaybackSession over a FakePlayer with two songs sits behind
 * a MediaTransport. Button presses come from a separate std::thread, and commands must reach the
 * player only once the Qt event loop runs. Every fake starts with one reference, so a count back
 * at 1 means each reference handed out was let go.
 */
#include "app/desktop/systemmediacontrols_win.h"

#include "session/playbacksession.h"
#include "support/fakeplayer.h"
#include "support/filepaths.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <thread>

using namespace tunora;
using namespace tunora::test;
using namespace tunora::winmedia;

namespace {

// Defines a member with one unnamed parameter that just returns E_NOTIMPL. It covers the getters
// and setters the code under test is not expected to call.
#define TUNORA_UNUSED_GET(name, type) \
    HRESULT STDMETHODCALLTYPE name(type) override { return E_NOTIMPL; }

// COM reference counting and IInspectable for the fakes, which live on the test's stack.
template <typename Interface>
struct FakeInspectable : Interface {
    // Always fails and nulls the out pointer, so no caller can reach another interface through
    // these fakes.
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void **object) override
    {
        *object = nullptr;
        return E_NOINTERFACE;
    }
    // Only counts and deletes nothing at zero, because the fakes live on the stack. Release
    // returns the new count.
    ULONG STDMETHODCALLTYPE AddRef() override { return ++references; }
    ULONG STDMETHODCALLTYPE Release() override { return --references; }
    HRESULT STDMETHODCALLTYPE GetIids(ULONG *, IID **) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetRuntimeClassName(HSTRING *) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetTrustLevel(TrustLevel *) override { return E_NOTIMPL; }
    // The starting 1 is the stack owner's own reference. The tests expect the count to end there
    // again.
    ULONG references = 1;
};

// The raw-buffer function is looked up in combase.dll once (the static) and then reused. The
// HSTRING's length is passed on, so the QString takes exactly that many wide characters.
QString textOf(HSTRING string)
{
    using RawBuffer = PCWSTR(WINAPI *)(HSTRING, UINT32 *);
    static const auto rawBuffer = reinterpret_cast<RawBuffer>(
        reinterpret_cast<void *>(GetProcAddress(LoadLibraryW(L"combase.dll"), "WindowsGetStringRawBuffer")));
    UINT32 length = 0;
    const PCWSTR text = rawBuffer(string, &length);
    return QString::fromWCharArray(text, qsizetype(length));
}

// Keeps only the title, turned into a QString, for FakeUpdater to record at each Update.
struct FakeMusic : FakeInspectable<IMusicDisplayProperties> {
    QString title;
    TUNORA_UNUSED_GET(get_Title, HSTRING *)
    HRESULT STDMETHODCALLTYPE put_Title(HSTRING value) override
    {
        title = textOf(value);
        return S_OK;
    }
    TUNORA_UNUSED_GET(get_AlbumArtist, HSTRING *)
    TUNORA_UNUSED_GET(put_AlbumArtist, HSTRING)
    TUNORA_UNUSED_GET(get_Artist, HSTRING *)
    TUNORA_UNUSED_GET(put_Artist, HSTRING)
};

// What the overlay would show: the title and type as last updated.
struct FakeUpdater : FakeInspectable<ISystemMediaTransportControlsDisplayUpdater> {
    FakeMusic music;
    MediaPlaybackType type = TypeUnknown;
    // ClearAll empties the title without recording anything, so an empty entry appears only if
    // Update follows.
    QStringList shown; // the title at each Update(), "" after ClearAll()
    bool cleared = false;

    TUNORA_UNUSED_GET(get_Type, MediaPlaybackType *)
    HRESULT STDMETHODCALLTYPE put_Type(MediaPlaybackType value) override
    {
        type = value;
        return S_OK;
    }
    TUNORA_UNUSED_GET(get_AppMediaId, HSTRING *)
    TUNORA_UNUSED_GET(put_AppMediaId, HSTRING)
    TUNORA_UNUSED_GET(get_Thumbnail, IInspectable **)
    TUNORA_UNUSED_GET(put_Thumbnail, IInspectable *)
    HRESULT STDMETHODCALLTYPE get_MusicProperties(IMusicDisplayProperties **value) override
    {
        // Hands out its own member after an AddRef, so the caller's Release brings the count back
        // to 1. The first test checks exactly that.
        music.AddRef();
        *value = &music;
        return S_OK;
    }
    TUNORA_UNUSED_GET(get_VideoProperties, IInspectable **)
    TUNORA_UNUSED_GET(get_ImageProperties, IInspectable **)
    HRESULT STDMETHODCALLTYPE CopyFromFileAsync(INT32, IInspectable *, IInspectable **) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE ClearAll() override
    {
        music.title.clear();
        type = TypeUnknown;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Update() override
    {
        shown.append(music.title);
        return S_OK;
    }
};

struct FakeArgs : FakeInspectable<ISystemMediaTransportControlsButtonPressedEventArgs> {
    explicit FakeArgs(ControlsButton pressed) : button(pressed) {}
    ControlsButton button;
    HRESULT STDMETHODCALLTYPE get_Button(ControlsButton *value) override
    {
        *value = button;
        return S_OK;
    }
};

// The getter is unused; the setter keeps the last value put into the named field.
#define TUNORA_ENABLED(name, field)                                                  \
    TUNORA_UNUSED_GET(get_##name, boolean *)                                         \
    HRESULT STDMETHODCALLTYPE put_##name(boolean value) override                     \
    {                                                                                \
        field = value;                                                               \
        return S_OK;                                                                 \
    }

// The system's controls of one window as the code under test sees them through the ABI.
struct FakeControls : FakeInspectable<ISystemMediaTransportControls> {
    FakeUpdater updater;
    QList<MediaPlaybackStatus> statuses;
    // All flags start false, so a true flag proves the code under test enabled that button.
    bool enabled = false, play = false, stop = false, pause = false, previous = false, next = false;
    bool record = false, fastForward = false, rewind = false, channelUp = false, channelDown = false;
    // Holds the pointer obtained through QueryInterface. By COM's rule that pointer carries its
    // own reference, which the last test releases.
    IButtonPressedHandler *handler = nullptr;
    INT64 removedToken = -1;

    TUNORA_UNUSED_GET(get_PlaybackStatus, MediaPlaybackStatus *)
    HRESULT STDMETHODCALLTYPE put_PlaybackStatus(MediaPlaybackStatus value) override
    {
        statuses.append(value);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_DisplayUpdater(ISystemMediaTransportControlsDisplayUpdater **value) override
    {
        updater.AddRef();
        *value = &updater;
        return S_OK;
    }
    TUNORA_UNUSED_GET(get_SoundLevel, INT32 *)
    TUNORA_ENABLED(IsEnabled, enabled)
    TUNORA_ENABLED(IsPlayEnabled, play)
    TUNORA_ENABLED(IsStopEnabled, stop)
    TUNORA_ENABLED(IsPauseEnabled, pause)
    TUNORA_ENABLED(IsRecordEnabled, record)
    TUNORA_ENABLED(IsFastForwardEnabled, fastForward)
    TUNORA_ENABLED(IsRewindEnabled, rewind)
    TUNORA_ENABLED(IsPreviousEnabled, previous)
    TUNORA_ENABLED(IsNextEnabled, next)
    TUNORA_ENABLED(IsChannelUpEnabled, channelUp)
    TUNORA_ENABLED(IsChannelDownEnabled, channelDown)
    HRESULT STDMETHODCALLTYPE add_ButtonPressed(IButtonPressedHandler *h, INT64 *token) override
    {
        // Windows asks for the handler's own interface and holds it.
        void *asked = nullptr;
        // Registration fails with E_INVALIDARG if the handler does not answer for
        // IID_IButtonPressedHandler.
        if (FAILED(h->QueryInterface(IID_IButtonPressedHandler, &asked)))
            return E_INVALIDARG;
        handler = static_cast<IButtonPressedHandler *>(asked);
        *token = 42;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE remove_ButtonPressed(INT64 token) override
    {
        removedToken = token;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE add_PropertyChanged(IUnknown *, INT64 *) override { return E_NOTIMPL; }
    TUNORA_UNUSED_GET(remove_PropertyChanged, INT64)

    // A button pressed in the overlay: Windows calls the handler from a thread of its own.
    void press(ControlsButton button)
    {
        FakeArgs args(button);
        // The lambda captures args and this by reference. join() returns before args goes out of
        // scope, so the pointers stay valid during Invoke.
        std::thread([&] { handler->Invoke(this, &args); }).join();
    }
};

} // namespace

// The overlay's side over the ABI, against fake controls of a session of two songs.
class SystemControls : public ::testing::Test {
protected:
    QTemporaryDir programDir;
    FakePlayer player;
    PlaybackSession session{player, FilePath(programDir.path())};
    MediaTransport transport{session};
    FakeControls controls;

    void SetUp() override
    {
        // The first name is not ASCII, which checks that the HSTRING conversion keeps wide
        // characters.
        session.setSongs(filePaths({QStringLiteral(u"C:/m/晴天.mp3"), QStringLiteral("C:/m/b.mp3")}));
        open(0);
    }

    // The song of the list at `index` opens in the player, as the engine reports it, and
    // no play state is told.
    void open(int index)
    {
        // Synchronous events are off only across playItem and the explicit media-open report. They
        // are back on for the emitPlayState calls the tests make later.
        player.synchronousEvents = false;
        session.playItem(index);
        player.emitMediaOpen();
        player.synchronousEvents = true;
    }
};

TEST_F(SystemControls, TheOverlayShowsTheSongAndThePlayStateAndOffersTheTransportsButtonsOnly)
{
    {
        // The overlay lives only inside this block, so its destructor runs before the checks that
        // follow the block.
        SystemMediaControls overlay(&controls, transport);
        EXPECT_TRUE(controls.enabled && controls.play && controls.pause && controls.stop && controls.previous
                    && controls.next);
        EXPECT_FALSE(controls.record || controls.fastForward || controls.rewind || controls.channelUp
                     || controls.channelDown);
        EXPECT_EQ(controls.updater.type, TypeMusic);
        // Construction updates the display once, with the file name and no directory.
        EXPECT_EQ(controls.updater.shown, QStringList({QStringLiteral(u"晴天.mp3")}));

        player.emitPlayState(PlayState::Playing);
        player.emitPlayState(PlayState::Paused);
        player.emitPlayState(PlayState::Stopped);
        open(1);
        open(0);
        // Each open adds one Update with the new song's title; the play states add none.
        EXPECT_EQ(controls.updater.shown,
                  QStringList({QStringLiteral(u"晴天.mp3"), QStringLiteral("b.mp3"), QStringLiteral(u"晴天.mp3")}));
        // The first StatusClosed comes at construction, before any play state is told. After it
        // comes one status per emitted state, and opening songs adds none.
        EXPECT_EQ(controls.statuses,
                  QList<MediaPlaybackStatus>({StatusClosed, StatusPlaying, StatusPaused, StatusStopped}));
    }
    // Gone with the window: the handler is taken back, the overlay closed, every reference let go.
    EXPECT_EQ(controls.removedToken, 42);
    // Destroying the overlay writes StatusClosed once more.
    EXPECT_EQ(controls.statuses.last(), StatusClosed);
    // All three counts at 1 show that every AddRef made for the updater and the music properties
    // was matched by a Release.
    EXPECT_EQ(controls.references, 1u);
    EXPECT_EQ(controls.updater.references, 1u);
    EXPECT_EQ(controls.updater.music.references, 1u);
}

TEST_F(SystemControls, EachButtonPressedOnWindowsThreadCallsItsCommandOnTheSessions)
{
    SystemMediaControls overlay(&controls, transport);
    ASSERT_NE(controls.handler, nullptr);
    struct Case {
        ControlsButton button;
        PlayState before;
        QStringList calls;
    };
    // A Pause while already Paused, or a button the overlay never enabled, must leave the log
    // empty.
    const Case cases[] = {
        {ButtonPlay, PlayState::Paused, {QStringLiteral("play")}},
        {ButtonPause, PlayState::Playing, {QStringLiteral("pause")}},
        {ButtonPause, PlayState::Paused, {}},
        {ButtonStop, PlayState::Playing, {QStringLiteral("stop")}},
        {ButtonNext, PlayState::Playing, {QStringLiteral("next")}},
        {ButtonPrevious, PlayState::Playing, {QStringLiteral("previous")}},
        // Buttons it never enabled do nothing.
        {ButtonFastForward, PlayState::Playing, {}},
        {ButtonChannelUp, PlayState::Playing, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(int(c.button));
        // The state is set before the press and the log cleared, so only the press's own calls are
        // compared.
        player.setPlayState(c.before);
        player.clearLog();
        controls.press(c.button);
        // Not on Windows' thread: the command waits for the session's.
        EXPECT_TRUE(player.log().isEmpty());
        QCoreApplication::processEvents();
        EXPECT_EQ(player.log(), c.calls);
    }
}

TEST_F(SystemControls, AButtonPressedAfterTheOverlayIsGoneIsDropped)
{
    // A raw pointer that outlives the overlay, as a late caller on Windows' side could hold it.
    IButtonPressedHandler *kept = nullptr;
    {
        SystemMediaControls overlay(&controls, transport);
        kept = controls.handler; // Windows may hold it and call it late
    }
    player.clearLog();
    // The handler still runs, but nothing may reach the player.
    controls.press(ButtonNext);
    QCoreApplication::processEvents();
    EXPECT_TRUE(player.log().isEmpty());
    // The fake's QueryInterface reference is the last one left, so releasing it brings the count
    // to zero.
    EXPECT_EQ(kept->Release(), 0u);
}
