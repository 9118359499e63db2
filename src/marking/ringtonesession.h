#pragma once

#include "marking/markedrow.h"

#include "session/savedsettings.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QTimer>

#include <memory>

namespace tunora {

class EndMarkTimer;
class PlaybackSession;

// The ringtone's state and every command that changes it, with no widget in sight: the
// marked rows, the song the marks go to, the mark texts last shown, the step size and the
// preview's lead, the effect choices and the options of 初始化设置. It reaches the player
// only through the playback session: the play position at a command, a row's song played,
// the stop at the end mark. The song list's model, the mark labels and boxes, the menu
// checks and the keys are views of it and send it commands.
class RingtoneSession : public QObject {
    Q_OBJECT

public:
    explicit RingtoneSession(PlaybackSession &playback, QObject *parent = nullptr);
    ~RingtoneSession() override;

    // The rows, top first; at most one per song name.
    const QList<MarkedRow> &rows() const { return m_rows; }
    int rowCount() const { return int(m_rows.size()); }
    // Empty text for a row or column out of range.
    QString cell(int row, int column) const;
    void setCell(int row, int column, const QString &text);
    // A new row whose name cell is `name` and whose other cells are empty.
    void insertSong(int row, const QString &name);
    // The row whose name equals `name` exactly (case counts), or -1.
    int rowOfSong(const QString &name) const;
    // 指点删除 and 清空列表. Out-of-range rows are ignored.
    void removeRow(int row);
    void clearRows();
    // 向上移动 / 向下移动: the name, both marks and the song length change places with the
    // neighbour's, then every cut length is recomputed. False, with nothing changed, when the
    // row has no neighbour that way.
    bool moveRow(int row, RowMove move);

    // The song the marks go to: the one opened last that the list holds, or the row played
    // last. Empty while there is none.
    const QString &currentSongName() const { return m_currentSongName; }
    void setCurrentSongName(const QString &name);

    // 开始标记 / 结束标记: the play position at the command becomes the current song's mark;
    // the first mark of a song creates its row at the top.
    void takeMark(Mark mark);
    // A spin arrow or Up/Down in a position box: the current song's mark one step earlier or
    // later. A step below zero or to the song length is refused with a message (refused()).
    void stepMark(Mark mark, bool earlier);
    // A position box's content, as typed: shown as it is, stored rounded to the current
    // song's row (no row is made), with no range check.
    void typeMark(Mark mark, const QString &typed);
    // The mark set to `seconds` as if its mark text were typed into its position box (a band
    // edge dragged on the seek strip); the box shows it.
    void enterMark(Mark mark, double seconds);
    // What the mark label shows after its prefix.
    QString shownMark(Mark mark) const { return m_shownMark[index(mark)]; }

    // The step size and the preview's lead, as texts: read as numbers at every use.
    const QString &stepText() const { return m_stepText; }
    void setStepText(const QString &text) { m_stepText = text; }
    const QString &leadText() const { return m_leadText; }
    void setLeadText(const QString &text) { m_leadText = text; }

    // The routines every change of a mark ends with. Column 剪切长度 of every row that has
    // both marks becomes end minus start (cutLengthOf()).
    void refreshCutLengths();
    // An empty 歌曲长度 of the top row, where a newly marked song's row goes, takes the
    // player's length of the current song as given, then the cut lengths are refreshed. Only
    // a top row of the current song is filled: the cut engine derives the byte rate of a row
    // from its length.
    void fillTopRowLength();

    // Plays `row`'s song from where the player puts it, shows its marks and arms the
    // end-mark stop. A song the song-file list does not hold asks for the chosen entry
    // (unlistedRowPlayed()).
    void playRow(int row);
    // Double-click or Enter on a row: the row from its start mark.
    void playRowFromStart(int row);
    // 试听结束时间: the row played from the lead before its end mark, up to the end mark.
    void previewEnd(int row);
    EndMarkTimer &endMarkTimer() const { return *m_endMarkTimer; }
    // The timer the end-mark stop runs on; it runs exactly while the stop is armed.
    QTimer &endMarkClock() { return m_endMarkClock; }

    // The switches of 铃声效果 as chosen, with the fade lengths read from the settings file at
    // each call, so a length edited by hand counts at once.
    RingtoneEffects effects() const;
    bool isEffectOn(SavedSettings::Effect effect) const;
    // Each option is written to the settings file the moment it changes.
    void setEffect(SavedSettings::Effect effect, bool on);
    bool autoPlay() const { return m_autoPlay; }
    void setAutoPlay(bool on);
    bool startMinimised() const { return m_startMinimised; }
    // Counts at the next start; the window stays as it is.
    void setStartMinimised(bool on);
    // The options and effect switches as the settings file holds them, without writing it.
    void readOptions();

Q_SIGNALS:
    // The model's signals: a row about to come or go and done, the rows cleared, a cell.
    void rowAboutToBeInserted(int row);
    void rowInserted(int row);
    void rowAboutToBeRemoved(int row);
    void rowRemoved(int row);
    void rowsAboutToBeCleared();
    void rowsCleared();
    void cellChanged(int row, int column);
    // Any change of the rows, after the signals above.
    void rowsChanged();
    void currentSongChanged(const QString &name);
    // The mark label's text after its prefix.
    void markShown(tunora::Mark mark, const QString &text);
    // A mark written by a command (take, step): the position box shows it.
    void markEntered(tunora::Mark mark, const QString &text);
    // A step refused, and why, for the user.
    void refused(tunora::Mark mark, const QString &message);
    // playRow() found no song-file entry of the row's name: the one chosen there plays.
    void unlistedRowPlayed();
    void optionsChanged();

private:
    static int index(Mark mark) { return mark == Mark::Start ? 0 : 1; }
    static int column(Mark mark) { return mark == Mark::Start ? MarkedRow::Start : MarkedRow::End; }
    void showMark(Mark mark, const QString &text);

    PlaybackSession &m_playback;
    QList<MarkedRow> m_rows;
    QString m_currentSongName;
    QString m_shownMark[2];
    QString m_stepText = QStringLiteral("0.2");
    QString m_leadText = QStringLiteral("3");
    bool m_fadeIn = false;
    bool m_fadeOut = false;
    bool m_evenLoudness = false;
    bool m_autoPlay = false;
    bool m_startMinimised = false;
    QTimer m_endMarkClock;
    std::unique_ptr<EndMarkTimer> m_endMarkTimer;
};

} // namespace tunora
