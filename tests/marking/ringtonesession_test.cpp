// The ringtone session driven with no window: its commands over a fake player, as the
// buttons, keys and menus of the window send them.
#include "marking/ringtonesession.h"

#include "marking/endmarktimer.h"
#include "platform/files/gbkcodec.h"
#include "session/playbacksession.h"
#include "support/fakeplayer.h"
#include "support/filepaths.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace tunora;
using namespace Qt::StringLiterals;
using tunora::test::FakePlayer;

namespace {

const QString kNegativeStart = u"开始时间不可能为负数！请重新标记开始时间。"_s;
const QString kPastLengthStart = u"开始时间不能大于歌曲最大时间！请重新标记开始时间。"_s;
const QString kNegativeEnd = u"结束时间不可能为负数！请重新标记结束时间。"_s;
const QString kPastLengthEnd = u"结束时间不能大于歌曲最大时间！请重新标记结束时间。"_s;

// a.mp3, b.mp3 and c.mp3 in the song folder; b.mp3 plays, 245.5 s long.
class RingtoneSessionTest : public ::testing::Test {
protected:
    // SetUp puts the three songs in the session's list and plays item 1, so b.mp3 is the current
    // song before any test body runs.
    void SetUp() override
    {
        playback.setSongs(test::filePaths({u"/music/a.mp3"_s, u"/music/b.mp3"_s, u"/music/c.mp3"_s}));
        player.setDuration(245.5);
        playback.playItem(1);
        // The log is cleared after the setup's own play calls, so each test's log assertions see
        // only the calls made by the commands under test.
        player.clearLog();
    }

    // Copies the row's cells into a QStringList so that a whole row compares against one list in a
    // single EXPECT_EQ.
    QStringList rowCells(int row) const
    {
        const MarkedRow &r = ringtone.rows().at(row);
        return QStringList(r.cells.begin(), r.cells.end());
    }
    // A row added at the bottom: name, start, end, cut length, song length.
    void addRow(const QStringList &cells)
    {
        // New rows go at the current count, that is, the bottom. cells.value returns an empty
        // string past the list's end, so a short list leaves the remaining cells empty. The loop
        // starts at column 1 because insertSong already set the name.
        const int row = ringtone.rowCount();
        ringtone.insertSong(row, cells.value(0));
        for (int column = 1; column < MarkedRow::ColumnCount; ++column)
            ringtone.setCell(row, column, cells.value(column));
    }
    QString settingsFile() const { return programDir.filePath(u"初始化配置.ini"_s); }
    QString settingsText() const
    {
        QFile file(settingsFile());
        // The settings file is read as GBK. A file that does not open reads as an empty string, so
        // a contains() check then fails instead of crashing.
        return file.open(QIODevice::ReadOnly) ? decodeGbk(file.readAll()) : QString();
    }

    // Members are built in declaration order. The directory and the player must exist before
    // playback, which is built on both, and playback before ringtone.
    QTemporaryDir programDir;
    FakePlayer player;
    PlaybackSession playback{player, FilePath(programDir.path())};
    RingtoneSession ringtone{playback};
};

} // namespace

// Only songs played through the playback session change the current song. A playlist set straight
// on the player is not the session's list.
TEST_F(RingtoneSessionTest, TheMarksGoToTheSongThatOpenedLastWhileTheListHoldsIt)
{
    EXPECT_EQ(ringtone.currentSongName(), u"b.mp3"_s);
    playback.playItem(2);
    EXPECT_EQ(ringtone.currentSongName(), u"c.mp3"_s);

    // A song from elsewhere leaves the current song as it was.
    player.setPlaylist(test::filePaths({u"/other/d.mp3"_s}));
    player.playItem(0);
    EXPECT_EQ(ringtone.currentSongName(), u"c.mp3"_s);
}

TEST_F(RingtoneSessionTest, ATakenMarkIsThePlayPositionAtTheCommand)
{
    QSignalSpy entered(&ringtone, &RingtoneSession::markEntered);
    QSignalSpy shown(&ringtone, &RingtoneSession::markShown);
    player.setPosition(12.346);
    ringtone.takeMark(Mark::Start);
    ASSERT_EQ(ringtone.rowCount(), 1);
    // The first mark of a song makes its row, with the song's length as the player gives it.
    EXPECT_EQ(rowCells(0), (QStringList{u"b.mp3"_s, u"12.35"_s, QString(), QString(), u"245.500"_s}));
    ASSERT_EQ(entered.size(), 1);
    EXPECT_EQ(entered[0].at(1).toString(), u"12.35"_s);
    EXPECT_EQ(ringtone.shownMark(Mark::Start), u"12.35"_s);
    EXPECT_FALSE(shown.isEmpty());

    player.setPosition(20.5);
    ringtone.takeMark(Mark::End);
    EXPECT_EQ(rowCells(0), (QStringList{u"b.mp3"_s, u"12.35"_s, u"20.5"_s, u"8.15"_s, u"245.500"_s}));

    // Another song's mark makes its row at the top; the marks of b.mp3 stay.
    playback.playItem(0);
    player.setPosition(3);
    ringtone.takeMark(Mark::End);
    ASSERT_EQ(ringtone.rowCount(), 2);
    // With no start mark, the cut length stays empty rather than being computed from a missing
    // value.
    EXPECT_EQ(rowCells(0), (QStringList{u"a.mp3"_s, QString(), u"3"_s, QString(), u"245.500"_s}));
    EXPECT_EQ(rowCells(1).at(MarkedRow::End), u"20.5"_s);

    // Taken again, a mark replaces the row's mark; no second row is made.
    player.setPosition(4.444);
    ringtone.takeMark(Mark::End);
    EXPECT_EQ(ringtone.rowCount(), 2);
    EXPECT_EQ(ringtone.cell(0, MarkedRow::End), u"4.44"_s);
}

// A second, empty session over its own player and directory has no current song, so it shares
// nothing with the fixture's settings file.
TEST_F(RingtoneSessionTest, WithoutACurrentSongNoCommandChangesAnything)
{
    QTemporaryDir otherDir;
    FakePlayer idle;
    PlaybackSession quiet(idle, FilePath(otherDir.path()));
    RingtoneSession fresh(quiet);
    QSignalSpy shown(&fresh, &RingtoneSession::markShown);
    QSignalSpy refused(&fresh, &RingtoneSession::refused);
    fresh.takeMark(Mark::Start);
    fresh.stepMark(Mark::End, true);
    fresh.typeMark(Mark::Start, u"5"_s);
    // None of the three commands makes a row or emits markShown or refused.
    EXPECT_EQ(fresh.rowCount(), 0);
    EXPECT_TRUE(shown.isEmpty());
    EXPECT_TRUE(refused.isEmpty());
}

// Each case starts from a single b.mp3 row holding the "before" value, steps by "step" and expects
// "after". The lower bound admits zero: 0.2 - 0.2 = 0 is taken. The upper bound refuses the song
// length itself: 245.4 + 0.1 = 245.5 equals the 245.5 s length. A step earlier is only checked
// against zero, so 300 - 0.2 = 299.8 is kept even though it is past the length.
TEST_F(RingtoneSessionTest, AStepMovesTheMarkOrIsRefusedWithItsMessage)
{
    struct Case {
        const char *what;
        Mark mark;
        QString before;
        QString step;
        bool earlier;
        QString after;
        QString message; // empty: accepted
    };
    const Case cases[] = {
        {"below zero", Mark::Start, u"0.1"_s, u"0.2"_s, true, u"0.1"_s, kNegativeStart},
        {"zero itself is taken", Mark::Start, u"0.2"_s, u"0.2"_s, true, u"0"_s, {}},
        {"later start", Mark::Start, u"1"_s, u"0.2"_s, false, u"1.2"_s, {}},
        {"later start to the song length", Mark::Start, u"245.4"_s, u"0.1"_s, false, u"245.4"_s, kPastLengthStart},
        {"the song length itself is refused", Mark::End, u"245.3"_s, u"0.2"_s, false, u"245.3"_s, kPastLengthEnd},
        {"an empty end counts as 0", Mark::End, QString(), u"0.2"_s, false, u"0.2"_s, {}},
        {"earlier end below zero", Mark::End, u"0.1"_s, u"0.5"_s, true, u"0.1"_s, kNegativeEnd},
        {"earlier is never checked against the length", Mark::End, u"300"_s, u"0.2"_s, true, u"299.8"_s, {}},
        {"an empty step rewrites the mark rounded", Mark::Start, u"3.456"_s, QString(), true, u"3.46"_s, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The row is rebuilt for every case, so no case sees the mark that an earlier case left.
        ringtone.clearRows();
        addRow({u"b.mp3"_s});
        // Mark::Start maps to the Start column and every other mark to the End column. The same
        // mapping recurs below.
        ringtone.setCell(0, c.mark == Mark::Start ? MarkedRow::Start : MarkedRow::End, c.before);
        ringtone.setStepText(c.step);
        // The spies are created after the row is set up, so they count only what stepMark emits.
        QSignalSpy refused(&ringtone, &RingtoneSession::refused);
        QSignalSpy entered(&ringtone, &RingtoneSession::markEntered);

        ringtone.stepMark(c.mark, c.earlier);
        EXPECT_EQ(ringtone.cell(0, c.mark == Mark::Start ? MarkedRow::Start : MarkedRow::End), c.after);
        if (c.message.isEmpty()) {
            EXPECT_TRUE(refused.isEmpty());
            ASSERT_EQ(entered.size(), 1);
            EXPECT_EQ(entered[0].at(1).toString(), c.after);
            EXPECT_EQ(ringtone.shownMark(c.mark), c.after);
        } else {
            ASSERT_EQ(refused.size(), 1);
            // The refusal names the mark it concerns in its first argument and carries the message
            // text in its second.
            EXPECT_EQ(refused[0].at(0).value<Mark>(), c.mark);
            EXPECT_EQ(refused[0].at(1).toString(), c.message);
            EXPECT_TRUE(entered.isEmpty());
        }
    }
}

// Only b.mp3, the current song, has its start stepped. Even when that step is refused, every row's
// cut length is recomputed: 4 - 1 = 3 for a.mp3 and 9 - 0.1 = 8.9 for b.mp3.
TEST_F(RingtoneSessionTest, ARefusedStepStillRefreshesTheCutLengthsAndAStepWithoutRowDoesNothing)
{
    addRow({u"a.mp3"_s, u"1"_s, u"4"_s});
    addRow({u"b.mp3"_s, u"0.1"_s, u"9"_s});
    ringtone.stepMark(Mark::Start, true); // refused: below zero
    EXPECT_EQ(ringtone.cell(0, MarkedRow::CutLength), u"3"_s);
    EXPECT_EQ(ringtone.cell(1, MarkedRow::CutLength), u"8.9"_s);

    // With only an a.mp3 row, the current song b.mp3 has no row. The step then neither changes the
    // cell nor emits refused.
    ringtone.clearRows();
    addRow({u"a.mp3"_s, u"1"_s, u"4"_s});
    QSignalSpy refused(&ringtone, &RingtoneSession::refused);
    ringtone.stepMark(Mark::Start, true);
    EXPECT_EQ(ringtone.cell(0, MarkedRow::Start), u"1"_s);
    EXPECT_TRUE(refused.isEmpty());
}

// The cases run in order on one row, so each cut length uses the start left by the cases before
// it. Typing "12.347" stores 12.35, giving 20 - 12.35 = 7.65. An empty end then stores 0, giving 0
// - 12 = -12. Typing 999999 gives 999999 - 12 = 999987.
TEST_F(RingtoneSessionTest, ATypedMarkIsShownAsTypedAndStoredRoundedWithoutRangeCheck)
{
    addRow({u"b.mp3"_s, u"1"_s, u"20"_s});
    QSignalSpy refused(&ringtone, &RingtoneSession::refused);
    QSignalSpy entered(&ringtone, &RingtoneSession::markEntered);
    struct Case {
        Mark mark;
        QString typed;
        QString stored;
        QString cutLength;
    };
    const Case cases[] = {
        {Mark::Start, u"12.347"_s, u"12.35"_s, u"7.65"_s},
        {Mark::Start, u"12."_s, u"12"_s, u"8"_s},
        {Mark::End, QString(), u"0"_s, u"-12"_s},
        {Mark::End, u"."_s, u"0"_s, u"-12"_s},
        {Mark::End, u"999999"_s, u"999999"_s, u"999987"_s}, // past the song length: no message
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        ringtone.typeMark(c.mark, c.typed);
        // The shown mark keeps the text exactly as typed, for example "12." or ".", while the cell
        // holds the parsed, rounded value.
        EXPECT_EQ(ringtone.shownMark(c.mark), c.typed);
        EXPECT_EQ(ringtone.cell(0, c.mark == Mark::Start ? MarkedRow::Start : MarkedRow::End), c.stored);
        EXPECT_EQ(ringtone.cell(0, MarkedRow::CutLength), c.cutLength);
    }
    EXPECT_TRUE(refused.isEmpty());
    EXPECT_TRUE(entered.isEmpty()) << "the box already holds what was typed";

    // Without a row of the current song only the shown mark changes; no row is made.
    ringtone.clearRows();
    ringtone.typeMark(Mark::Start, u"5"_s);
    EXPECT_EQ(ringtone.rowCount(), 0);
    EXPECT_EQ(ringtone.shownMark(Mark::Start), u"5"_s);
}

// fillTopRowLength recomputes the cut length (3 - 1 = 2) even when it leaves the length cell
// alone. The length is written with three decimals, 245.512 giving "245.512".
TEST_F(RingtoneSessionTest, TheTopRowTakesTheCurrentSongsLengthOnlyWhenItIsThatSongsAndEmpty)
{
    struct Case {
        const char *what;
        QList<QStringList> rows;
        QStringList topRowAfter;
    };
    const Case cases[] = {
        {"empty length of the current song's row is filled unrounded",
         {{u"b.mp3"_s, u"1"_s, u"3"_s, QString(), QString()}},
         {u"b.mp3"_s, u"1"_s, u"3"_s, u"2"_s, u"245.512"_s}},
        {"a length already there stays", {{u"b.mp3"_s, u"1"_s, QString(), QString(), u"100"_s}},
         {u"b.mp3"_s, u"1"_s, QString(), QString(), u"100"_s}},
        // The player's length belongs to the playing song, not to another song's row.
        {"another song's top row is not given this song's length",
         {{u"a.mp3"_s, u"1"_s, u"3"_s, QString(), QString()}, {u"b.mp3"_s}},
         {u"a.mp3"_s, u"1"_s, u"3"_s, u"2"_s, QString()}},
    };
    player.setDuration(245.512);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ringtone.clearRows();
        for (const QStringList &row : c.rows)
            addRow(row);
        ringtone.fillTopRowLength();
        EXPECT_EQ(rowCells(0), c.topRowAfter);
        // Rows below the top one keep whatever length cell they were given.
        for (int r = 1; r < c.rows.size(); ++r)
            EXPECT_EQ(ringtone.cell(r, MarkedRow::SongLength), c.rows[r].value(MarkedRow::SongLength));
    }

    // An unknown length leaves the cell for a later try.
    ringtone.clearRows();
    addRow({u"b.mp3"_s, QString(), u"5"_s});
    // A negative duration counts as unknown and leaves the cell empty. The next call with a known
    // duration, 61.3, fills it as "61.300".
    player.setDuration(-1);
    ringtone.fillTopRowLength();
    EXPECT_EQ(ringtone.cell(0, MarkedRow::SongLength), QString());
    player.setDuration(61.3);
    ringtone.fillTopRowLength();
    EXPECT_EQ(ringtone.cell(0, MarkedRow::SongLength), u"61.300"_s);
}

// The row's song is played by its index in the session's list (a.mp3 is item 0). The position is
// the end mark minus the lead: 60 - 3 = 57. The row's marks become the shown marks, and the
// end-mark timer is armed with its clock running.
TEST_F(RingtoneSessionTest, ThePreviewPlaysTheRowFromTheLeadBeforeItsEndAndArmsTheStop)
{
    addRow({u"a.mp3"_s, u"5"_s, u"60"_s});
    addRow({u"gone.mp3"_s, u"1"_s, u"30"_s});
    ringtone.setLeadText(u"3"_s);
    QSignalSpy unlisted(&ringtone, &RingtoneSession::unlistedRowPlayed);

    ringtone.previewEnd(0);
    EXPECT_EQ(player.log(), (QStringList{u"playItem 0"_s, u"setCurrentPosition 57"_s}));
    EXPECT_EQ(ringtone.currentSongName(), u"a.mp3"_s);
    EXPECT_EQ(ringtone.shownMark(Mark::Start), u"5"_s);
    EXPECT_EQ(ringtone.shownMark(Mark::End), u"60"_s);
    EXPECT_TRUE(ringtone.endMarkTimer().isArmed());
    EXPECT_TRUE(ringtone.endMarkClock().isActive());
    EXPECT_TRUE(unlisted.isEmpty());

    // The stop comes at the end mark, and disarms.
    player.setPosition(59.99);
    // At 59.99 the timer does not stop the player. At exactly 60 it stops and disarms, so reaching
    // the end mark itself triggers the stop.
    ringtone.endMarkTimer().check();
    EXPECT_FALSE(player.log().contains(u"stop"_s));
    player.setPosition(60);
    ringtone.endMarkTimer().check();
    EXPECT_TRUE(player.log().contains(u"stop"_s));
    EXPECT_FALSE(ringtone.endMarkTimer().isArmed());

    // An empty lead starts at the end mark itself; a song the folder no longer holds is
    // left to the entry chosen in the song-file list.
    player.clearLog();
    ringtone.setLeadText(QString());
    // gone.mp3 is not in the song list, so no playItem is issued and unlistedRowPlayed is emitted.
    // The position is still set, to 30 - 0 since the lead is empty.
    ringtone.previewEnd(1);
    EXPECT_EQ(unlisted.size(), 1);
    EXPECT_EQ(player.log(), QStringList{u"setCurrentPosition 30"_s});
    EXPECT_EQ(ringtone.currentSongName(), u"gone.mp3"_s);

    // No row, no preview.
    player.clearLog();
    // The timer is disarmed first, so that it staying disarmed shows the out-of-range calls armed
    // nothing.
    ringtone.endMarkTimer().disarm();
    // With two rows, both -1 and 2 are outside the table.
    for (int row : {-1, 2}) {
        ringtone.previewEnd(row);
        ringtone.playRowFromStart(row);
    }
    EXPECT_TRUE(player.log().isEmpty());
    EXPECT_FALSE(ringtone.endMarkTimer().isArmed());

    // Playing from the start seeks to the start mark, 5, and arms the stop at the end mark as
    // well.
    ringtone.playRowFromStart(0);
    EXPECT_EQ(player.log(), (QStringList{u"playItem 0"_s, u"setCurrentPosition 5"_s}));
    EXPECT_TRUE(ringtone.endMarkTimer().isArmed());
}

TEST_F(RingtoneSessionTest, RowsAreDeletedMovedAndCleared)
{
    addRow({u"a.mp3"_s, u"1"_s, u"3"_s, u"2"_s, u"100"_s});
    addRow({u"b.mp3"_s, u"5"_s, u"9"_s, u"4"_s, u"200"_s});
    addRow({u"c.mp3"_s, u"2"_s, u"8"_s, u"6"_s, u"300"_s});
    QSignalSpy changed(&ringtone, &RingtoneSession::rowsChanged);

    // A move down swaps the row with the one below it, all five cells included.
    ASSERT_TRUE(ringtone.moveRow(0, RowMove::Down));
    EXPECT_EQ(rowCells(0), (QStringList{u"b.mp3"_s, u"5"_s, u"9"_s, u"4"_s, u"200"_s}));
    EXPECT_EQ(rowCells(1), (QStringList{u"a.mp3"_s, u"1"_s, u"3"_s, u"2"_s, u"100"_s}));
    EXPECT_FALSE(changed.isEmpty());
    // A move is refused past either edge (the top row up, the bottom row down) and for rows
    // outside the table.
    for (auto [row, move] : {std::pair{0, RowMove::Up}, std::pair{2, RowMove::Down}, std::pair{-1, RowMove::Up},
                             std::pair{3, RowMove::Up}})
        EXPECT_FALSE(ringtone.moveRow(row, move));

    // After the swap the order is b, a, c, so row 1 is a.mp3. Out-of-range removals are ignored.
    ringtone.removeRow(1);
    ringtone.removeRow(7);
    ringtone.removeRow(-1);
    ASSERT_EQ(ringtone.rowCount(), 2);
    EXPECT_EQ(ringtone.rowOfSong(u"a.mp3"_s), -1);
    EXPECT_EQ(ringtone.rowOfSong(u"c.mp3"_s), 1);

    ringtone.clearRows();
    EXPECT_EQ(ringtone.rowCount(), 0);
    // What a cut takes is the rows in order, as they stand.
    addRow({u"c.mp3"_s, u"2"_s, u"8"_s});
    addRow({u"a.mp3"_s, u"1"_s, u"3"_s});
    ASSERT_EQ(ringtone.rows().size(), 2);
    EXPECT_EQ(ringtone.rows()[0].song(), u"c.mp3"_s);
    EXPECT_EQ(ringtone.rows()[1].end(), u"3"_s);
}

// Each of the four setters emits optionsChanged once and writes the settings file at once.
TEST_F(RingtoneSessionTest, EffectChoicesAndOptionsAreWrittenAtOnceAndReadBack)
{
    EXPECT_FALSE(ringtone.effects().any());
    QSignalSpy changed(&ringtone, &RingtoneSession::optionsChanged);
    ringtone.setEffect(SavedSettings::Effect::FadeIn, true);
    ringtone.setEffect(SavedSettings::Effect::EvenLoudness, true);
    ringtone.setAutoPlay(true);
    ringtone.setStartMinimised(true);
    EXPECT_EQ(changed.size(), 4);
    const QString written = settingsText();
    for (const QString &line : {u"淡入=是"_s, u"淡入秒数=1"_s, u"响度统一=是"_s})
        EXPECT_TRUE(written.contains(line)) << written.toStdString();

    RingtoneEffects effects = ringtone.effects();
    EXPECT_TRUE(effects.fadeIn);
    EXPECT_FALSE(effects.fadeOut);
    EXPECT_TRUE(effects.evenLoudness);

    // A fade length edited by hand counts at the next cut; the switches are the session's.
    QFile file(settingsFile());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The file is rewritten in GBK, with the fade length changed to 2.5 and the fade-in switch
    // turned off.
    file.write(encodeGbk(QString(written).replace(u"淡入秒数=1"_s, u"淡入秒数=2.5"_s).replace(u"淡入=是"_s, u"淡入=否"_s)));
    file.close();
    // effects() picks up the fade length from the file but keeps the session's own fade-in switch
    // on.
    effects = ringtone.effects();
    EXPECT_EQ(effects.fadeInSeconds, 2.5);
    EXPECT_TRUE(effects.fadeIn);

    // Another start reads what the file holds.
    ringtone.setEffect(SavedSettings::Effect::FadeIn, true);
    ringtone.setEffect(SavedSettings::Effect::EvenLoudness, false);
    ringtone.setAutoPlay(false);
    FakePlayer other;
    PlaybackSession nextPlayback(other, FilePath(programDir.path()));
    RingtoneSession next(nextPlayback);
    EXPECT_FALSE(next.autoPlay());
    // readOptions loads the file written above. It still holds startMinimised set true earlier,
    // since nothing turned it off.
    next.readOptions();
    EXPECT_TRUE(next.isEffectOn(SavedSettings::Effect::FadeIn));
    EXPECT_FALSE(next.isEffectOn(SavedSettings::Effect::FadeOut));
    EXPECT_FALSE(next.isEffectOn(SavedSettings::Effect::EvenLoudness));
    EXPECT_EQ(next.effects().fadeInSeconds, 2.5);
    EXPECT_FALSE(next.autoPlay());
    EXPECT_TRUE(next.startMinimised());
}
