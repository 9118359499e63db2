/*
 * Checks how the window turns presses of the mark buttons, the spin arrows and keystrokes in the
 * position boxes into song-list rows, and how the end preview plays a lead-in and stops at the end
 * mark. The Marking fixture opens a window over a fake player holding three songs; play() gives
 * the player a duration and a current song, and markAt() sets a position before pressing a button.
 * Cells show marks rounded to hundredths and the song length with three decimals. Preview tests
 * wait out the end-mark timer's polling through runChecks() and read stops from the player's log.
 */
#include "support/windowfixture.h"
#include "support/filepaths.h"

#include "app/controls/spincontrol.h"
#include "marking/songlistmodel.h"
#include "marking/endmarktimer.h"

#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QStringListModel>
#include <QTimer>
#include <QTest>
#include <QToolButton>
#include <QTreeView>

using namespace tunora;
using namespace tunora::test;

namespace {

// The texts of the two refusal messages, compared whole.
const QString kNegativeStart = QStringLiteral(u"开始时间不可能为负数！请重新标记开始时间。");
const QString kPastLengthEnd = QStringLiteral(u"结束时间不能大于歌曲最大时间！请重新标记结束时间。");

// Converts UTF-16 literals into a QStringList so that expected rows can be written inline.
QStringList cells(std::initializer_list<const char16_t *> texts)
{
    QStringList list;
    for (const char16_t *t : texts)
        list << QString::fromUtf16(t);
    return list;
}

} // namespace

// A window whose song-file list and playlist hold a.mp3, b.mp3 and c.mp3.
class Marking : public WindowFixture {
protected:
    void SetUp() override
    {
        start();
        // The songs get indexes 0, 1 and 2, which play() and the log's playItem entries refer to.
        session().setSongs(filePaths(cells({u"/music/a.mp3", u"/music/b.mp3", u"/music/c.mp3"})));
    }

    // The player opens the song; the window names it in songNameLabel.
    void play(int index, double duration)
    {
        // The duration is set first so it is in place when the song starts; with -1, rows get an
        // empty length cell.
        m_player.setDuration(duration);
        m_player.playItem(index);
        // Cleared so the log holds only what followed the song's start.
        m_player.clearLog();
    }
    void markAt(QPushButton *button, double position)
    {
        // The mark takes the player's position at the moment of the click.
        m_player.setPosition(position);
        button->click();
    }
    // A mark typed into its position box, replacing what it held.
    void type(QLineEdit *box, const QString &text)
    {
        // Each key passes through the box's validator and the window's edit handling as real
        // typing does; the Backspace after selectAll empties the box first.
        box->selectAll();
        QTest::keyClick(box, Qt::Key_Backspace);
        QTest::keyClicks(box, text);
    }
    QStringList row(int r) const
    {
        QStringList list;
        // All ColumnCount cells in column order: name, start, end, cut length and song length.
        for (int c = 0; c < SongListModel::ColumnCount; ++c)
            list << m_window->ui().songList->cell(r, c);
        return list;
    }
    void selectSongRow(int r)
    {
        // Makes the row current and selects it whole, which the end preview reads.
        ui().songListView->selectionModel()->setCurrentIndex(
            ui().songList->index(r, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }
    void doubleClickSongFile(int entry)
    {
        const QModelIndex index = ui().songFiles->index(entry);
        ui().songFileList->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
        // The signal is emitted directly; no mouse clicks are simulated.
        Q_EMIT ui().songFileList->doubleClicked(index);
    }
    EndMarkTimer &endMarkTimer() { return window().ringtone().endMarkTimer(); }
    // Lets the checks that the last events asked for run, and the one planned next.
    void runChecks() { QTest::qWait(int(EndMarkTimer::kPollInterval.count()) + 20); }
    // True once any stop call has been logged since the last clearLog.
    bool stopped() const { return m_player.log().contains(QStringLiteral("stop")); }
};

TEST_F(Marking, TheFirstMarkCreatesTheRowAndTheSecondCompletesIt)
{
    play(0, 245.512);
    markAt(ui().markEndButton, 12.346);
    ASSERT_EQ(ui().songList->rowCount(), 1);
    // The end mark alone makes the row: 12.346 shows as 12.35, and the length keeps three
    // decimals.
    EXPECT_EQ(row(0), cells({u"a.mp3", u"", u"12.35", u"", u"245.512"}));
    EXPECT_EQ(ui().endMarkLabel->text(), QStringLiteral(u"结束时间：12.35"));
    EXPECT_EQ(ui().endEntryBox->text(), QStringLiteral("12.35"));

    markAt(ui().markStartButton, 3.214);
    ASSERT_EQ(ui().songList->rowCount(), 1);
    // The start mark fills the same row, and the cut length is 12.35 - 3.21 = 9.14.
    EXPECT_EQ(row(0), cells({u"a.mp3", u"3.21", u"12.35", u"9.14", u"245.512"}));
    EXPECT_EQ(ui().startMarkLabel->text(), QStringLiteral(u"开始时间：3.21"));
    EXPECT_EQ(ui().startEntryBox->text(), QStringLiteral("3.21"));
    EXPECT_EQ(ui().endMarkLabel->text(), QStringLiteral(u"结束时间：12.35"));
    EXPECT_TRUE(m_desktop.messages.isEmpty());
}

TEST_F(Marking, ASecondSongsRowGoesAboveTheFirstWhichKeepsItsCells)
{
    play(0, 245.512);
    markAt(ui().markStartButton, 3.214);
    markAt(ui().markEndButton, 12.346);
    play(1, 180);
    markAt(ui().markStartButton, 30);
    markAt(ui().markEndButton, 20);

    ASSERT_EQ(ui().songList->rowCount(), 2);
    // b.mp3's row is inserted at the top; an end before the start gives a negative cut length, 20
    // - 30 = -10, with no message, and 180 shows as 180.000.
    EXPECT_EQ(row(0), cells({u"b.mp3", u"30", u"20", u"-10", u"180.000"}));
    EXPECT_EQ(row(1), cells({u"a.mp3", u"3.21", u"12.35", u"9.14", u"245.512"}));
}

TEST_F(Marking, WithoutCurrentSongNothingChanges)
{
    // No song has been played, so the name label holds only its prefix.
    ASSERT_EQ(ui().songNameLabel->text(), QStringLiteral(u"歌曲名："));
    m_player.setPosition(5);
    ui().markStartButton->click();
    ui().markEndButton->click();
    ui().startSpin->downButton()->click();
    ui().endSpin->upButton()->click();
    QTest::keyClicks(ui().startEntryBox, QStringLiteral("7"));

    // Neither the presses nor the typing made a row or changed the labels.
    EXPECT_EQ(ui().songList->rowCount(), 0);
    EXPECT_EQ(ui().startMarkLabel->text(), QStringLiteral(u"开始时间："));
    EXPECT_EQ(ui().endMarkLabel->text(), QStringLiteral(u"结束时间："));
    EXPECT_EQ(ui().endEntryBox->text(), QString());
    EXPECT_TRUE(m_desktop.messages.isEmpty());
}

TEST_F(Marking, LengthCellsOfOtherSongsAreNeverTouched)
{
    // a.mp3 is marked while the player knows no duration yet: its length stays empty.
    play(0, -1);
    markAt(ui().markStartButton, 1);
    EXPECT_EQ(row(0), cells({u"a.mp3", u"1", u"", u"", u""}));

    // Typing for b.mp3, which has no row, must not give a.mp3 the length of b.mp3.
    play(1, 180);
    // b.mp3 is current but has no row, so the typed start only shows in the label and box.
    type(ui().startEntryBox, QStringLiteral("5"));
    EXPECT_EQ(ui().songList->rowCount(), 1);
    EXPECT_EQ(row(0), cells({u"a.mp3", u"1", u"", u"", u""}));

    markAt(ui().markEndButton, 9);
    // The end mark for b.mp3 inserts its row above, with b.mp3's length.
    EXPECT_EQ(row(0), cells({u"b.mp3", u"", u"9", u"", u"180.000"}));

    // Back to a.mp3, whose row now lies lower: no length cell changes.
    play(0, 245.5);
    // The end mark 4 goes to a.mp3's row, now row 1; the cut length becomes 4 - 1 = 3, while the
    // length cell stays empty although the player now knows 245.5.
    markAt(ui().markEndButton, 4);
    EXPECT_EQ(row(0), cells({u"b.mp3", u"", u"9", u"", u"180.000"}));
    EXPECT_EQ(row(1), cells({u"a.mp3", u"1", u"4", u"3", u""}));
}

TEST_F(Marking, MarkStepsAreCheckedAndRefusalsKeepTheMark)
{
    play(0, 245.5);
    QToolButton *startEarlier = ui().startSpin->downButton();
    // The start spin's down arrow moves earlier and the end spin's up arrow later, each by the
    // step of 0.2.
    QToolButton *endLater = ui().endSpin->upButton();

    // A refusal keeps cell, label and box.
    markAt(ui().markStartButton, 0.1);
    // 0.1 - 0.2 would give -0.1, below zero, so the step is refused with an error message.
    startEarlier->click();
    ASSERT_EQ(m_desktop.messages.size(), 1);
    EXPECT_EQ(m_desktop.messages[0].text, kNegativeStart);
    EXPECT_EQ(m_desktop.messages[0].style, MessageStyle::Error);
    EXPECT_EQ(m_desktop.messages[0].title, QStringLiteral(u"错误"));
    EXPECT_EQ(row(0)[SongListModel::Start], QStringLiteral("0.1"));
    EXPECT_EQ(ui().startMarkLabel->text(), QStringLiteral(u"开始时间：0.1"));
    EXPECT_EQ(ui().startEntryBox->text(), QStringLiteral("0.1"));

    // Zero itself is accepted.
    m_desktop.messages.clear();
    type(ui().startEntryBox, QStringLiteral("0.2"));
    // 0.2 - 0.2 lands exactly on 0, which is allowed.
    startEarlier->click();
    EXPECT_TRUE(m_desktop.messages.isEmpty());
    EXPECT_EQ(row(0)[SongListModel::Start], QStringLiteral("0"));
    EXPECT_EQ(ui().startMarkLabel->text(), QStringLiteral(u"开始时间：0"));
    EXPECT_EQ(ui().startEntryBox->text(), QStringLiteral("0"));

    // An empty end mark steps from 0, and the cut length follows the step.
    endLater->click();
    EXPECT_TRUE(m_desktop.messages.isEmpty());
    // The empty end is read as 0 and stepped to 0.2; the cut length is 0.2 - 0 = 0.2, and the
    // length 245.5 shows as 245.500.
    EXPECT_EQ(row(0), cells({u"a.mp3", u"0", u"0.2", u"0.2", u"245.500"}));
    EXPECT_EQ(ui().endMarkLabel->text(), QStringLiteral(u"结束时间：0.2"));
    EXPECT_EQ(ui().endEntryBox->text(), QStringLiteral("0.2"));

    // Reaching the song length is refused.
    type(ui().endEntryBox, QStringLiteral("245.3"));
    // 245.3 + 0.2 reaches the song length 245.5, so the step is refused and the end stays 245.3.
    endLater->click();
    ASSERT_EQ(m_desktop.messages.size(), 1);
    EXPECT_EQ(m_desktop.messages[0].text, kPastLengthEnd);
    EXPECT_EQ(row(0)[SongListModel::End], QStringLiteral("245.3"));
    EXPECT_EQ(ui().endEntryBox->text(), QStringLiteral("245.3"));

    // The other arrow goes earlier.
    ui().endSpin->downButton()->click();
    // 245.3 - 0.2 = 245.1, and with the start at 0 the cut length equals the end.
    EXPECT_EQ(row(0)[SongListModel::End], QStringLiteral("245.1"));
    EXPECT_EQ(row(0)[SongListModel::CutLength], QStringLiteral("245.1"));
}

TEST_F(Marking, AnEmptyStepSizeRewritesTheMarkOrRefusesItWhereItStands)
{
    play(0, 100);
    markAt(ui().markStartButton, 5);
    type(ui().endEntryBox, QStringLiteral("100"));
    // With the step box empty, the step is zero.
    ui().stepBox->clear();

    ui().startSpin->upButton()->click();
    ui().startSpin->downButton()->click();
    // A zero step leaves 5 as it is, with no message for either arrow.
    EXPECT_TRUE(m_desktop.messages.isEmpty());
    EXPECT_EQ(row(0)[SongListModel::Start], QStringLiteral("5"));

    // The end already equals the length of 100, so even a zero step upward is refused.
    ui().endSpin->upButton()->click();
    ASSERT_EQ(m_desktop.messages.size(), 1);
    EXPECT_EQ(m_desktop.messages[0].text, kPastLengthEnd);
}

TEST_F(Marking, APressForASongWithoutRowChangesNothing)
{
    play(0, 100);
    markAt(ui().markStartButton, 5);
    play(1, 100);
    // b.mp3 is current but only a.mp3 has a row, so neither arrow changes a cell or shows a
    // message.
    ui().startSpin->downButton()->click();
    ui().endSpin->upButton()->click();
    EXPECT_TRUE(m_desktop.messages.isEmpty());
    ASSERT_EQ(ui().songList->rowCount(), 1);
    EXPECT_EQ(row(0), cells({u"a.mp3", u"5", u"", u"", u"100.000"}));
}

TEST_F(Marking, EveryKeystrokeInAPositionBoxIsStored)
{
    play(0, 100);
    markAt(ui().markEndButton, 20);
    markAt(ui().markStartButton, 1);
    // Cleared so that each keystroke below builds on an empty box.
    ui().startEntryBox->clear();

    QStringList stored;
    const QString typed = QStringLiteral("12.347");
    for (const QChar key : typed) {
        // Each key is sent separately, and the start cell is read after each one.
        QTest::keyClick(ui().startEntryBox, key.toLatin1());
        stored << row(0)[SongListModel::Start];
    }
    // Each partial text is stored as a number rounded to hundredths: 1 stores 1, 12. stores 12,
    // and 12.347 stores 12.35.
    EXPECT_EQ(stored, cells({u"1", u"12", u"12", u"12.3", u"12.34", u"12.35"}));
    EXPECT_EQ(ui().startMarkLabel->text(), QStringLiteral(u"开始时间：12.347"));
    EXPECT_EQ(ui().startEntryBox->text(), typed);
    // The cut length follows the new start: 20 - 12.347 is 7.653, shown as 7.65.
    EXPECT_EQ(row(0)[SongListModel::CutLength], QStringLiteral("7.65"));
}

TEST_F(Marking, ClearingAPositionBoxStoresZero)
{
    play(0, 100);
    markAt(ui().markStartButton, 3);
    markAt(ui().markEndButton, 12.35);
    ui().endEntryBox->selectAll();
    QTest::keyClick(ui().endEntryBox, Qt::Key_Backspace);

    // An empty box empties the label's value but stores 0, so the cut length becomes 0 - 3 = -3.
    EXPECT_EQ(ui().endMarkLabel->text(), QStringLiteral(u"结束时间："));
    EXPECT_EQ(row(0)[SongListModel::End], QStringLiteral("0"));
    EXPECT_EQ(row(0)[SongListModel::CutLength], QStringLiteral("-3"));

    QTest::keyClick(ui().endEntryBox, '.');
    // A lone dot is shown as typed but still stored as 0.
    EXPECT_EQ(ui().endMarkLabel->text(), QStringLiteral(u"结束时间：."));
    EXPECT_EQ(row(0)[SongListModel::End], QStringLiteral("0"));
}

TEST_F(Marking, TypingForASongWithoutRowOnlyShowsIt)
{
    play(2, 100);
    type(ui().startEntryBox, QStringLiteral("5"));
    type(ui().endEntryBox, QStringLiteral("8.5"));
    EXPECT_EQ(ui().startMarkLabel->text(), QStringLiteral(u"开始时间：5"));
    EXPECT_EQ(ui().endMarkLabel->text(), QStringLiteral(u"结束时间：8.5"));
    // Neither typed mark made a row.
    EXPECT_EQ(ui().songList->rowCount(), 0);
}

TEST_F(Marking, MarksPastAThousandSecondsAreKeptWhole)
{
    // Beyond 999.99 s a mark has more characters than the user may type into its box.
    play(0, 2000);
    markAt(ui().markEndButton, 1000.05);
    // 1000.05 + 0.2 = 1000.25, seven characters, kept whole in the cell, box and label although
    // typing stops at six.
    ui().endSpin->upButton()->click();
    EXPECT_EQ(row(0)[SongListModel::End], QStringLiteral("1000.25"));
    EXPECT_EQ(ui().endEntryBox->text(), QStringLiteral("1000.25"));
    EXPECT_EQ(ui().endMarkLabel->text(), QStringLiteral(u"结束时间：1000.25"));
    // The user still types no more than six characters.
    QTest::keyClick(ui().endEntryBox, '1');
    // The box already holds more than six characters, so the typed 1 is refused.
    EXPECT_EQ(ui().endEntryBox->text(), QStringLiteral("1000.25"));
}

TEST_F(Marking, EndPreviewStartsTheLeadInBeforeTheEndMarkAndStopsThere)
{
    struct Case {
        const char16_t *name;
        const char16_t *endMark;
        const char16_t *leadIn;
        const char16_t *startAt;
        // Exactly: the marks are read in single precision, the difference is not rounded.
        double position;
    };
    // Each case sets only b.mp3's end mark and the lead-in; the preview starts at end mark minus
    // lead-in, with an empty lead-in counted as 0.
    const Case cases[] = {
        {u"three seconds before", u"60", u"3", u"57", 57},
        {u"no lead-in", u"60", u"0", u"60", 60},
        {u"an empty lead-in", u"60", u"", u"60", 60},
        {u"a fractional mark, unrounded", u"12.35", u"3", u"9.35", double(12.35f) - 3.0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.name).toStdString());
        // Rows from the case before are removed so that row 0 is always b.mp3.
        ui().songList->clearSongs();
        ui().songList->insertSong(0, QStringLiteral("b.mp3"));
        ui().songList->setCell(0, SongListModel::End, QString::fromUtf16(c.endMark));
        ui().previewLeadBox->setText(QString::fromUtf16(c.leadIn));
        selectSongRow(0);
        m_player.clearLog();

        ui().endPreviewButton->click();
        // b.mp3 is item 1 in the player, and the logged position is the start time written as
        // text.
        EXPECT_EQ(m_player.log(), QStringList({QStringLiteral("playItem 1"),
                                               QStringLiteral("setCurrentPosition ") + QString::fromUtf16(c.startAt)}));
        EXPECT_EQ(m_player.currentPosition(), c.position);
        EXPECT_EQ(ui().songNameLabel->text(), QStringLiteral(u"歌曲名：b.mp3"));
        EXPECT_TRUE(endMarkTimer().isArmed());
        EXPECT_TRUE(ui().endMarkClock->isActive()); // the window's timer runs exactly while armed

        // After one check, playback has stopped only if it started at the end mark itself.
        runChecks();
        // Compared as text: 60 equals 60 in the two cases without a lead-in.
        const bool atTheEnd = QString::fromUtf16(c.startAt) == QString::fromUtf16(c.endMark);
        EXPECT_EQ(stopped(), atTheEnd);
        if (!atTheEnd) {
            // Moved to 0.01 s short of the end mark, which must not stop playback.
            m_player.setPosition(m_player.currentPosition() + QString::fromUtf16(c.leadIn).toDouble() - 0.01);
            runChecks();
            EXPECT_FALSE(stopped());
            // Reaching the end mark exactly stops playback and disarms the timer.
            m_player.setPosition(m_player.currentPosition() + 0.01);
            runChecks();
            EXPECT_TRUE(stopped());
        }
        EXPECT_FALSE(endMarkTimer().isArmed());
        EXPECT_FALSE(ui().endMarkClock->isActive());
    }
}

TEST_F(Marking, EndPreviewWithoutSelectedRowDoesNothing)
{
    play(0, 100);
    // a.mp3 is playing at 42 when the preview is pressed with no row selected.
    m_player.setPosition(42);
    ui().songList->insertSong(0, QStringLiteral("b.mp3"));
    ui().songList->setCell(0, SongListModel::End, QStringLiteral("60"));
    ui().endPreviewButton->click();
    runChecks();
    // The playing song is neither changed nor moved.
    EXPECT_TRUE(m_player.log().isEmpty()) << m_player.log().join(u',').toStdString();
    EXPECT_EQ(ui().songNameLabel->text(), QStringLiteral(u"歌曲名：a.mp3"));
    EXPECT_FALSE(endMarkTimer().isArmed());
}

TEST_F(Marking, AnEmptyEndMarkStopsAtTheFirstCheck)
{
    // Only a start mark is set, so the end cell is empty.
    ui().songList->insertSong(0, QStringLiteral("a.mp3"));
    ui().songList->setCell(0, SongListModel::Start, QStringLiteral("5"));
    selectSongRow(0);
    ui().endPreviewButton->click();
    // The empty end mark is read as 0, and 0 minus a lead-in of 3 gives -3.
    EXPECT_TRUE(m_player.log().contains(QStringLiteral("setCurrentPosition -3")));
    runChecks();
    // The stop comes within a single check.
    EXPECT_TRUE(stopped());
    EXPECT_FALSE(endMarkTimer().isArmed());
}

TEST_F(Marking, TheTimerStaysArmedAcrossSongsAndStopsEachAtItsOwnEndMark)
{
    ui().songList->insertSong(0, QStringLiteral("a.mp3"));
    ui().songList->setCell(0, SongListModel::End, QStringLiteral("60"));
    ui().songList->insertSong(0, QStringLiteral("b.mp3"));
    ui().songList->setCell(0, SongListModel::End, QStringLiteral("30"));
    // Row 0 is b.mp3 ending at 30 and row 1 is a.mp3 ending at 60; selecting row 1 previews a.mp3.
    selectSongRow(1);
    ui().endPreviewButton->click();
    runChecks();
    EXPECT_TRUE(endMarkTimer().isArmed());

    // The preview is interrupted by a double-click on c.mp3 in the song-file list: it has
    // no row and plays on.
    doubleClickSongFile(2);
    ASSERT_EQ(ui().songNameLabel->text(), QStringLiteral(u"歌曲名：c.mp3"));
    // 500 is past both end marks, yet c.mp3 has no row and so no end mark to stop at.
    m_player.setPosition(500);
    runChecks();
    EXPECT_FALSE(stopped());
    EXPECT_TRUE(endMarkTimer().isArmed());

    // Then b.mp3 starts: it stops at its own end mark, not at a.mp3's.
    doubleClickSongFile(1);
    ASSERT_EQ(ui().songNameLabel->text(), QStringLiteral(u"歌曲名：b.mp3"));
    // 29.99 must not stop and 30 must; if a.mp3's end of 60 were used instead, neither would stop.
    m_player.setPosition(29.99);
    runChecks();
    EXPECT_FALSE(stopped());
    m_player.setPosition(30);
    runChecks();
    EXPECT_TRUE(stopped());
    // The stop at b.mp3's end disarms the timer.
    EXPECT_FALSE(endMarkTimer().isArmed());
}
