/*
 * Holds the song list's rows of marks and the name of the current song, turns the player's
 * position and typed or stepped texts into mark cells, and signals every change so that views can
 * follow. Each cell write goes through setCell, which emits only when the text really differs;
 * inserts, removals and clears emit signals before and after the change. A mark travels from
 * takeMark, stepMark or enterMark through typeMark and setCell to fillTopRowLength, so each edit
 * ends with the cut lengths recomputed. It owns the EndMarkTimer, arming it whenever a row is
 * played, and copies its effect and start-up options into the playback session's saved settings.
 */
#include "ringtonesession.h"

#include "endmarktimer.h"
#include "markstep.h"

#include "platform/engine/mediaplayer.h"
#include "platform/numbers/numbers.h"
#include "session/playbacksession.h"

namespace tunora {

namespace {

struct MarkMessages {
    QString negative;
    QString pastSongLength;
};

// The refusal texts for a stepped mark: the first for a mark that would fall below zero, the
// second for one past the song's length.
MarkMessages messagesOf(Mark mark)
{
    if (mark == Mark::Start) {
        return {QStringLiteral(u"开始时间不可能为负数！请重新标记开始时间。"),
                QStringLiteral(u"开始时间不能大于歌曲最大时间！请重新标记开始时间。")};
    }
    return {QStringLiteral(u"结束时间不可能为负数！请重新标记结束时间。"),
            QStringLiteral(u"结束时间不能大于歌曲最大时间！请重新标记结束时间。")};
}

} // namespace

RingtoneSession::RingtoneSession(PlaybackSession &playback, QObject *parent)
    : QObject(parent)
    , m_playback(playback)
{
    // A child, so that a search of the window for its timer control finds it.
    m_endMarkClock.setParent(this);
    // Built here because the timer takes this session's rows and current song and connects to its
    // rowsChanged.
    m_endMarkTimer = std::make_unique<EndMarkTimer>(playback, *this, m_endMarkClock);
    // The song that opens is the one the marks go to, once the list holds it.
    connect(&playback, &PlaybackSession::songOpened, this, &RingtoneSession::setCurrentSongName);
}

RingtoneSession::~RingtoneSession() = default;

QString RingtoneSession::cell(int row, int column) const
{
    // An out-of-range cell reads as empty text, the same as a mark not taken yet.
    if (row < 0 || row >= m_rows.size() || column < 0 || column >= MarkedRow::ColumnCount)
        return {};
    return m_rows[row].cells[column];
}

void RingtoneSession::setCell(int row, int column, const QString &text)
{
    if (row < 0 || row >= m_rows.size() || column < 0 || column >= MarkedRow::ColumnCount)
        return;
    QString &cell = m_rows[row].cells[column];
    // Writing the same text emits nothing, so a cut-length refresh that changes no cell raises no
    // signals.
    if (cell == text)
        return;
    cell = text;
    Q_EMIT cellChanged(row, column);
    Q_EMIT rowsChanged();
}

void RingtoneSession::insertSong(int row, const QString &name)
{
    // Clamped: a row of -5 inserts at the top, one past the end appends.
    row = qBound(0, row, int(m_rows.size()));
    Q_EMIT rowAboutToBeInserted(row);
    MarkedRow added;
    added.cells[MarkedRow::Name] = name;
    m_rows.insert(row, added);
    Q_EMIT rowInserted(row);
    Q_EMIT rowsChanged();
}

int RingtoneSession::rowOfSong(const QString &name) const
{
    // The first row with that name wins; a later row holding the same song is never found by name.
    for (int r = 0; r < m_rows.size(); ++r) {
        if (m_rows[r].song() == name)
            return r;
    }
    return -1;
}

void RingtoneSession::removeRow(int row)
{
    if (row < 0 || row >= m_rows.size())
        return;
    Q_EMIT rowAboutToBeRemoved(row);
    m_rows.removeAt(row);
    Q_EMIT rowRemoved(row);
    Q_EMIT rowsChanged();
}

void RingtoneSession::clearRows()
{
    if (m_rows.isEmpty())
        return;
    Q_EMIT rowsAboutToBeCleared();
    m_rows.clear();
    Q_EMIT rowsCleared();
    Q_EMIT rowsChanged();
}

bool RingtoneSession::moveRow(int row, RowMove move)
{
    // The rows before the exchange are kept so that only the cells that really changed get
    // cellChanged.
    const QList<MarkedRow> before = m_rows;
    if (!exchangeWithNeighbour(m_rows, row, move))
        return false;
    for (int r = 0; r < m_rows.size(); ++r) {
        for (int c = 0; c < MarkedRow::ColumnCount; ++c) {
            if (m_rows[r].cells[c] != before[r].cells[c])
                Q_EMIT cellChanged(r, c);
        }
    }
    Q_EMIT rowsChanged();
    // The cut lengths stay in their rows during the exchange and are recomputed here against the
    // marks that moved in.
    refreshCutLengths();
    return true;
}

void RingtoneSession::setCurrentSongName(const QString &name)
{
    m_currentSongName = name;
    Q_EMIT currentSongChanged(name);
}

void RingtoneSession::refreshCutLengths()
{
    for (int row = 0; row < m_rows.size(); ++row) {
        // A row with fewer than two marks keeps whatever cut length it shows.
        if (const std::optional<QString> length = cutLengthOf(m_rows[row]))
            setCell(row, MarkedRow::CutLength, *length);
    }
}

void RingtoneSession::fillTopRowLength()
{
    // The player's duration belongs to the open song, so it fills only the top row and only when
    // that row holds the current song and has no length yet.
    if (!m_rows.isEmpty() && m_rows[0].songLength().isEmpty() && !m_currentSongName.isEmpty()
        && m_rows[0].song() == m_currentSongName) {
        setCell(0, MarkedRow::SongLength, durationText(m_playback.duration()));
    }
    refreshCutLengths();
}

void RingtoneSession::showMark(Mark mark, const QString &text)
{
    m_shownMark[index(mark)] = text;
    Q_EMIT markShown(mark, text);
}

void RingtoneSession::takeMark(Mark mark)
{
    const QString song = m_currentSongName;
    if (song.isEmpty())
        return;
    const QString text = markText(m_playback.position());
    Q_EMIT markEntered(mark, text);
    typeMark(mark, text);

    // A song that has no row yet is inserted at the top, where fillTopRowLength can give it its
    // song length.
    int row = rowOfSong(song);
    if (row < 0) {
        row = 0;
        insertSong(row, song);
    }
    setCell(row, column(mark), text);
    fillTopRowLength();
}

void RingtoneSession::stepMark(Mark mark, bool earlier)
{
    const QString song = m_currentSongName;
    if (song.isEmpty())
        return;
    const int row = rowOfSong(song);
    if (row >= 0) {
        // The step is worked from the row's current cell, the step text and the song's duration
        // text; a refused step leaves the cell as it was.
        const MarkStep step = markAfterStep(cell(row, column(mark)), m_stepText,
                                            durationText(m_playback.duration()), earlier);
        if (step.outcome == MarkStep::Outcome::Accepted) {
            setCell(row, column(mark), step.text);
            Q_EMIT markEntered(mark, step.text);
            typeMark(mark, step.text);
        } else {
            const MarkMessages messages = messagesOf(mark);
            Q_EMIT refused(mark, step.outcome == MarkStep::Outcome::Negative ? messages.negative : messages.pastSongLength);
        }
    }
    // Runs even when the song has no row or the step was refused.
    refreshCutLengths();
}

void RingtoneSession::typeMark(Mark mark, const QString &typed)
{
    if (m_currentSongName.isEmpty())
        return;
    // The shown mark keeps the text as typed, while the cell gets it read as a number and written
    // back as mark text.
    showMark(mark, typed);
    if (const int row = rowOfSong(m_currentSongName); row >= 0)
        setCell(row, column(mark), markText(numberFromText(typed)));
    fillTopRowLength();
}

void RingtoneSession::enterMark(Mark mark, double seconds)
{
    const QString text = markText(seconds);
    Q_EMIT markEntered(mark, text);
    typeMark(mark, text);
}

void RingtoneSession::playRow(int row)
{
    const QString name = cell(row, MarkedRow::Name);
    // The name is set at once, before the player reports the song open, so the marks go to this
    // row's song.
    setCurrentSongName(name);
    showMark(Mark::Start, cell(row, MarkedRow::Start));
    showMark(Mark::End, cell(row, MarkedRow::End));
    // The last equal entry, as a top-down pass selecting each would leave it.
    if (const int match = m_playback.lastIndexOfName(name); match >= 0)
        m_playback.playItem(match);
    else
        Q_EMIT unlistedRowPlayed();
    // Armed last, so its first check runs against the new current song.
    m_endMarkTimer->arm();
}

void RingtoneSession::playRowFromStart(int row)
{
    if (row < 0 || row >= m_rows.size())
        return;
    // A start mark of 12.5 seeks to 12.5 s once playback of the row begins.
    const float start = numberFromText(cell(row, MarkedRow::Start));
    playRow(row);
    m_playback.seek(double(start));
}

void RingtoneSession::previewEnd(int row)
{
    if (row < 0 || row >= m_rows.size())
        return;
    // An end mark of 30 with a lead-in of 3 starts playback at 27 s, three seconds before the end.
    const double endMark = numberFromText(cell(row, MarkedRow::End));
    const double leadIn = numberFromText(m_leadText);
    playRow(row);
    // Set at once, before the player reports the song open; the player applies it then.
    m_playback.seek(endMark - leadIn);
}

RingtoneEffects RingtoneSession::effects() const
{
    // The other effect settings come from the saved settings; only the three switches held here
    // replace theirs.
    RingtoneEffects effects = m_playback.settings().ringtoneEffects();
    effects.fadeIn = m_fadeIn;
    effects.fadeOut = m_fadeOut;
    effects.evenLoudness = m_evenLoudness;
    return effects;
}

bool RingtoneSession::isEffectOn(SavedSettings::Effect effect) const
{
    switch (effect) {
    case SavedSettings::Effect::FadeIn:
        return m_fadeIn;
    case SavedSettings::Effect::FadeOut:
        return m_fadeOut;
    case SavedSettings::Effect::EvenLoudness:
        return m_evenLoudness;
    }
    // Reached only for a value outside the enumeration's three cases.
    return false;
}

void RingtoneSession::setEffect(SavedSettings::Effect effect, bool on)
{
    switch (effect) {
    case SavedSettings::Effect::FadeIn:
        m_fadeIn = on;
        break;
    case SavedSettings::Effect::FadeOut:
        m_fadeOut = on;
        break;
    case SavedSettings::Effect::EvenLoudness:
        m_evenLoudness = on;
        break;
    }
    // Saved as well as held, so a later readOptions finds the same choice.
    m_playback.settings().setEffect(effect, on);
    Q_EMIT optionsChanged();
}

void RingtoneSession::setAutoPlay(bool on)
{
    m_autoPlay = on;
    m_playback.settings().setAutoPlay(on);
    Q_EMIT optionsChanged();
}

void RingtoneSession::setStartMinimised(bool on)
{
    m_startMinimised = on;
    m_playback.settings().setStartMinimised(on);
    Q_EMIT optionsChanged();
}

// Reloads every option from the saved settings, then signals once for the lot.
void RingtoneSession::readOptions()
{
    const SavedSettings &settings = m_playback.settings();
    const RingtoneEffects chosen = settings.ringtoneEffects();
    m_fadeIn = chosen.fadeIn;
    m_fadeOut = chosen.fadeOut;
    m_evenLoudness = chosen.evenLoudness;
    m_autoPlay = settings.autoPlay();
    m_startMinimised = settings.startMinimised();
    Q_EMIT optionsChanged();
}

} // namespace tunora
