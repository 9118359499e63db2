/*
 * Checks that MediaTransport, built over a PlaybackSession that drives a FakePlayer, passes the
 * session's song name and play state to attached displays and turns button presses into player
 * commands. RecordingDisplay keeps every status and title it is given, so a test can compare the
 * whole sequence, duplicates included. The player's call log shows which commands a press reached.
 * open() lets a song open while play-state reports are held back. That way a test decides which
 * play states reach the transport, and in what order.
 */
#include "app/desktop/mediatransport.h"

#include "session/playbacksession.h"
#include "support/fakeplayer.h"
#include "support/filepaths.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace tunora;
using namespace tunora::test;

namespace {

// A display that keeps what it was shown, in order.
class RecordingDisplay : public TransportDisplay {
public:
    QList<TransportStatus> statuses;
    QStringList titles;
    void showStatus(TransportStatus status) override { statuses.append(status); }
    void showTitle(const QString &title) override { titles.append(title); }
};

} // namespace

// The system's media controls over a session of two songs, without an engine or a window.
class Transport : public ::testing::Test {
protected:
    // Declared before session and transport because members are built in declaration order:
    // session reads this directory's path, and transport takes the session by reference.
    QTemporaryDir programDir;
    FakePlayer player;
    PlaybackSession session{player, FilePath(programDir.path())};
    MediaTransport transport{session};
    RecordingDisplay display;

    // Index 0 is the non-ASCII name and index 1 is b.mp3; open(0) and open(1) in the tests refer
    // to them in this order.
    void SetUp() override { session.setSongs(filePaths({QStringLiteral(u"/m/晴天.mp3"), QStringLiteral("/m/b.mp3")})); }

    // The song of the list at `index` opens in the player, as the engine reports it, and
    // no play state is told.
    void open(int index)
    {
        // Events go asynchronous only around playItem and are restored before returning, so the
        // emitPlayState calls the tests make afterwards still arrive at once.
        player.synchronousEvents = false;
        session.playItem(index);
        player.emitMediaOpen();
        player.synchronousEvents = true;
    }
};

TEST_F(Transport, ADisplayShowsTheStateItIsAttachedInAndEveryPlayStateAfter)
{
    open(0);
    // Attached after the song opened, the display gets the current title and status at once; the
    // status is Closed because no play state has been told yet.
    transport.attach(&display);
    EXPECT_EQ(display.titles, QStringList({QStringLiteral(u"晴天.mp3")}));
    EXPECT_EQ(display.statuses, QList<TransportStatus>({TransportStatus::Closed}));

    player.emitPlayState(PlayState::Playing);
    // Between two songs the status that showed holds; the same status is not told twice.
    player.emitPlayState(PlayState::Transitioning);
    // Playing after Transitioning equals the status that held before it, so it adds no entry.
    player.emitPlayState(PlayState::Playing);
    player.emitPlayState(PlayState::Paused);
    player.emitPlayState(PlayState::Stopped);
    // Undefined maps to Closed, which is why the list ends Closed and status() agrees.
    player.emitPlayState(PlayState::Undefined);
    // One entry from attach plus four distinct changes out of six reports: Transitioning and the
    // repeated Playing add none.
    EXPECT_EQ(display.statuses,
              QList<TransportStatus>({TransportStatus::Closed, TransportStatus::Playing, TransportStatus::Paused,
                                      TransportStatus::Stopped, TransportStatus::Closed}));
    EXPECT_EQ(transport.status(), TransportStatus::Closed);
}

TEST_F(Transport, TheCurrentSongsNameGoesToEveryDisplayUntilItIsDetached)
{
    RecordingDisplay thumbnail;
    transport.attach(&display);
    transport.attach(&thumbnail);
    // If the second attach were counted, display would hold each title twice; the expected lists
    // below show one of each.
    transport.attach(&display); // once only
    open(1);
    transport.detach(&thumbnail);
    open(0);
    player.emitPlayState(PlayState::Playing);

    // The empty first title comes from attaching before any song opened, b.mp3 from open(1), and
    // the last name from open(0).
    EXPECT_EQ(display.titles, QStringList({QString(), QStringLiteral("b.mp3"), QStringLiteral(u"晴天.mp3")}));
    EXPECT_EQ(thumbnail.titles, QStringList({QString(), QStringLiteral("b.mp3")}));
    // The thumbnail saw only the Closed given on attach, because it was detached before Playing
    // was reported.
    EXPECT_EQ(thumbnail.statuses, QList<TransportStatus>({TransportStatus::Closed}));
}

TEST_F(Transport, EachButtonCallsItsCommandAndPlayOrPauseOnlyWhereItChangesSomething)
{
    struct Case {
        const char *name;
        PlayState before;
        TransportButton button;
        QStringList calls;
    };
    const Case cases[] = {
        {"play while paused", PlayState::Paused, TransportButton::Play, {QStringLiteral("play")}},
        {"play while stopped", PlayState::Stopped, TransportButton::Play, {QStringLiteral("play")}},
        {"play while playing", PlayState::Playing, TransportButton::Play, {}},
        {"pause while playing", PlayState::Playing, TransportButton::Pause, {QStringLiteral("pause")}},
        {"pause while paused", PlayState::Paused, TransportButton::Pause, {}},
        {"pause while stopped", PlayState::Stopped, TransportButton::Pause, {}},
        {"toggle while playing", PlayState::Playing, TransportButton::PlayPause, {QStringLiteral("pause")}},
        {"toggle while paused", PlayState::Paused, TransportButton::PlayPause, {QStringLiteral("play")}},
        {"stop", PlayState::Playing, TransportButton::Stop, {QStringLiteral("stop")}},
        {"next", PlayState::Playing, TransportButton::Next, {QStringLiteral("next")}},
        {"previous", PlayState::Paused, TransportButton::Previous, {QStringLiteral("previous")}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case sets its own starting state and clears the log, so the log holds only what
        // this one press caused.
        player.setPlayState(c.before);
        player.clearLog();
        transport.press(c.button);
        EXPECT_EQ(player.log(), c.calls);
    }
}

TEST_F(Transport, ThePlayPauseButtonSaysWhatItAskedForAsTheWindowsOwnDoes)
{
    // The window's play button follows playPauseChosen; a press from outside must raise it too.
    QList<bool> chosen;
    // The lambda records each emitted value in order: false for a pause, true for a play.
    QObject::connect(&session, &PlaybackSession::playPauseChosen, [&](bool playing) { chosen.append(playing); });
    player.setPlayState(PlayState::Playing);
    transport.press(TransportButton::Pause);
    transport.press(TransportButton::Play);
    // The Play press is still told after Pause, so each press is told as it is made.
    EXPECT_EQ(chosen, QList<bool>({false, true}));
}
