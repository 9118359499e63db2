#include "app/desktop/thumbnailbuttons_win.h"

#include "session/playbacksession.h"
#include "support/fakeplayer.h"
#include "support/filepaths.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <shobjidl.h>

using namespace tunora;
using namespace tunora::test;

// The taskbar thumbnail's buttons on a window of their own, over a session of two songs.
class Thumbnail : public ::testing::Test {
protected:
    QTemporaryDir programDir;
    FakePlayer player;
    PlaybackSession session{player, FilePath(programDir.path())};
    MediaTransport transport{session};
    HWND window = CreateWindowExW(0, L"STATIC", L"", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr, nullptr,
                                  GetModuleHandleW(nullptr), nullptr);

    void SetUp() override { session.setSongs(filePaths({QStringLiteral("C:/m/a.mp3"), QStringLiteral("C:/m/b.mp3")})); }
    void TearDown() override { DestroyWindow(window); }
};

TEST_F(Thumbnail, EachButtonClickedCallsItsCommandAndOtherCommandsAreLeftToTheWindow)
{
    ASSERT_TRUE(window);
    ThumbnailButtons buttons(window, transport);
    struct Case {
        WPARAM wParam;
        PlayState before;
        bool taken;
        QStringList calls;
    };
    const Case cases[] = {
        {MAKEWPARAM(0, THBN_CLICKED), PlayState::Playing, true, {QStringLiteral("previous")}},
        {MAKEWPARAM(1, THBN_CLICKED), PlayState::Playing, true, {QStringLiteral("pause")}},
        {MAKEWPARAM(1, THBN_CLICKED), PlayState::Paused, true, {QStringLiteral("play")}},
        {MAKEWPARAM(2, THBN_CLICKED), PlayState::Paused, true, {QStringLiteral("next")}},
        // Another button id, or a menu's or a control's command with a button's id.
        {MAKEWPARAM(3, THBN_CLICKED), PlayState::Playing, false, {}},
        {MAKEWPARAM(1, 0), PlayState::Playing, false, {}},
        {MAKEWPARAM(2, BN_CLICKED), PlayState::Playing, false, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(QStringLiteral("wParam %1").arg(c.wParam, 0, 16).toStdString());
        player.setPlayState(c.before);
        player.clearLog();
        EXPECT_EQ(buttons.command(c.wParam), c.taken);
        EXPECT_EQ(player.log(), c.calls);
    }
}

TEST_F(Thumbnail, TheButtonsGoOnTheTaskbarAgainWheneverItMakesTheWindowsButton)
{
    ASSERT_TRUE(window);
    ThumbnailButtons buttons(window, transport);
    QString problem;
    // Made anew (the window shown again), the taskbar's button takes them again: no error,
    // whether the taskbar still had them or not.
    EXPECT_TRUE(buttons.addButtons(&problem)) << problem.toStdString();
    EXPECT_TRUE(buttons.addButtons(&problem)) << problem.toStdString();
    player.emitPlayState(PlayState::Playing); // shown on the play/pause button, without a fault
    EXPECT_NE(ThumbnailButtons::buttonCreatedMessage(), 0u);
}
