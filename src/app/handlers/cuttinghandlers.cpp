/*
 * Starts a cut of the selected row, a cut of every row, or a merge of every row on Qt's global
 * thread pool, and tells the outcome once the work is over. Each click copies the song folder, the
 * rows, the output directories and the effects into the work, so the worker never reads a session.
 * run() marks the handler busy, starts a one-shot delay and hands the work over. The watcher's
 * finished signal then brings workDone() back on the window's thread. If the delay runs out first,
 * showProgress() opens the dialog, and for work over many rows it polls a shared atomic count that
 * the worker writes.
 */
#include "app/handlers/cuttinghandlers.h"

#include "session/playbacksession.h"

#include "app/controls/listselection.h"

#include "app/desktop/desktop.h"
#include "cutting/cutengine.h"
#include "cutting/mergeengine.h"
#include "marking/ringtonesession.h"
#include "platform/files/hostpaths.h"
#include "platform/tasks/poolhandover.h"

#include <QAction>
#include <QProgressBar>
#include <QProgressDialog>
#include <QPushButton>
#include <QThreadPool>
#include <QTreeView>

namespace tunora {

namespace {

// Work over in less time than this shows no progress dialog.
constexpr int kProgressDelayMs = 500;
// How often the dialog's count of rows is brought up to date.
constexpr int kRowsPollMs = 100;

// Copies what the engines need out of a marked row, so the worker holds values and not the row
// itself.
SongRow songRow(const MarkedRow &row)
{
    return {row.song(), row.start(), row.end(), row.cutLength(), row.songLength()};
}

// A snapshot of every row, taken on the window's thread at the click; reserve() sizes the list
// once.
QList<SongRow> allRows(const RingtoneSession &ringtone)
{
    QList<SongRow> rows;
    rows.reserve(ringtone.rowCount());
    for (const MarkedRow &row : ringtone.rows())
        rows.append(songRow(row));
    return rows;
}

// The directories the outputs go through are read afresh at every click: the working
// directory may have changed.
OutputDirs outputDirs(const FilePath &programDirectory)
{
    return {currentFolder(), programDirectory};
}

} // namespace

CuttingHandlers::CuttingHandlers(CuttingControls controls, PlaybackSession &session, RingtoneSession &ringtone, Desktop &desktop, const FilePath &programDirectory, QObject *parent)
    : QObject(parent)
    , m_ui(std::move(controls))
    , m_session(session)
    , m_ringtone(ringtone)
    , m_desktop(desktop)
    , m_programDirectory(programDirectory)
{
    CuttingControls &ui = m_ui;
    connect(ui.cutSelectedCommand, &QAction::triggered, this, &CuttingHandlers::cutSelected);
    connect(ui.cutAllCommand, &QAction::triggered, this, &CuttingHandlers::cutAll);
    connect(ui.mergeAllCommand, &QAction::triggered, this, &CuttingHandlers::mergeAll);
    // workDone() runs on the window's thread, so it may touch widgets and the sessions.
    connect(&m_watcher, &QFutureWatcher<Outcome>::finished, this, &CuttingHandlers::workDone);
    // One-shot: work that ends before it fires stops it in workDone(), and then no dialog is made.
    m_progressDelay.setSingleShot(true);
    m_progressDelay.setInterval(kProgressDelayMs);
    connect(&m_progressDelay, &QTimer::timeout, this, &CuttingHandlers::showProgress);
    // Repeats until workDone() stops it.
    m_rowsPoll.setInterval(kRowsPollMs);
    connect(&m_rowsPoll, &QTimer::timeout, this, &CuttingHandlers::showRowsDone);
}

CuttingHandlers::~CuttingHandlers()
{
    // Work still running holds copies of all it needs, and its outcome goes nowhere.
    delete m_progress;
}

void CuttingHandlers::cutSelected()
{
    const CuttingControls &ui = m_ui;
    const int row = selectedRow(ui.songListView);
    // No selection gives a negative row. A row past the session's rows, or a click while work
    // runs, starts nothing.
    if (row < 0 || row >= m_ringtone.rowCount() || m_busy)
        return;
    // Rows stay at the default of 0, so the dialog, if it opens, shows no bar and no count.
    run([folder = m_session.songFolder(), song = songRow(m_ringtone.rows()[row]),
         dirs = outputDirs(m_programDirectory), effects = m_ringtone.effects()](const RowProgress &) {
        const ShapedCut cut = cutOneShaped(folder, song, dirs, effects);
        return cutOneNotice(cut.outcome, dirs.workDir, cut.effects);
    }, QStringLiteral(u"正在剪切……"));
}

void CuttingHandlers::cutAll()
{
    if (m_busy)
        return;
    const QList<SongRow> rows = allRows(m_ringtone);
    run([folder = m_session.songFolder(), rows, dirs = outputDirs(m_programDirectory),
         effects = m_ringtone.effects()](const RowProgress &progress) {
        // Qualified, because an unqualified cutAll here would name this member function.
        // cutAllNotice always gives a notice, so it is wrapped into an Outcome to fit the Work
        // type.
        return Outcome(cutAllNotice(tunora::cutAll(folder, rows, dirs, effects, progress), dirs.workDir));
    }, QStringLiteral(u"正在剪切……"), int(rows.size()));
}

void CuttingHandlers::mergeAll()
{
    if (m_busy)
        return;
    const QList<SongRow> rows = allRows(m_ringtone);
    run([folder = m_session.songFolder(), rows, dirs = outputDirs(m_programDirectory),
         effects = m_ringtone.effects()](const RowProgress &progress) {
        return mergeNotice(tunora::mergeAll(folder, rows, dirs, effects, progress), dirs.workDir);
    }, QStringLiteral(u"正在合并……"), int(rows.size()));
}

void CuttingHandlers::run(Work work, const QString &label, int rows)
{
    m_busy = true;
    m_progressLabel = label;
    m_rows = rows;
    // Each run gets a fresh counter starting at 0. The progress callback shares ownership of it,
    // so the counter lives as long as the worker needs it, even past this handler.
    m_rowsDone = std::make_shared<std::atomic<int>>(0);
    m_progressDelay.start();
    // The gates are copied here, so a gate set after a click affects only later runs.
    RowProgress progress = [done = m_rowsDone, gate = m_rowGate](int rowsDone) {
        done->store(rowsDone);
        if (gate)
            gate();
    };
    // Qt's global pool: the application waits for it when it ends.
    m_watcher.setFuture(runOnPool(*QThreadPool::globalInstance(),
                                  [gate = m_workGate, work = std::move(work), progress = std::move(progress)] {
                                      if (gate)
                                          gate();
                                      return work(progress);
                                  }));
}

void CuttingHandlers::showProgress()
{
    QWidget *window = m_ui.window;
    // No cancel text and a range of 0 to 0 give a busy indicator until a bar is set.
    m_progress = new QProgressDialog(m_progressLabel, QString(), 0, 0, window);
    m_progress->setObjectName(QStringLiteral("cutProgress"));
    m_progress->setWindowTitle(window->windowTitle());
    m_progress->setCancelButton(nullptr); // the work cannot stop half way
    m_progress->setWindowModality(Qt::WindowModal);
    // Our own delay has already passed, so the dialog shows at once instead of waiting out its own
    // minimum duration.
    m_progress->setMinimumDuration(0);
    if (m_rows > 0) {
        // The bar is set directly: the dialog's own setValue() runs the event loop when modal.
        m_progressBar = new QProgressBar(m_progress);
        m_progressBar->setRange(0, m_rows);
        m_progress->setBar(m_progressBar);
        // Drawn once now so the dialog does not open empty; the poll keeps it current. For
        // example, 20 rows give a bar from 0 to 20.
        showRowsDone();
        m_rowsPoll.start();
    }
    m_progress->show();
}

void CuttingHandlers::showRowsDone()
{
    // Both are guarded pointers. When workDone() deletes the dialog, its child bar goes with it,
    // and a late poll does nothing; a single cut has no bar.
    if (!m_progress || !m_progressBar)
        return;
    // With 3 of 20 rows done, the bar stands at 3 and the label names row 4 of 20.
    const int done = m_rowsDone->load();
    m_progressBar->setValue(done);
    m_progress->setLabelText(m_progressLabel + u'\n' + rowProgressText(done, m_rows));
}

void CuttingHandlers::workDone()
{
    // Stopping the delay here keeps work that ends before it from ever opening a dialog.
    m_progressDelay.stop();
    m_rowsPoll.stop();
    // Null when no dialog opened. Deleting it ends its modality over the window.
    delete m_progress;
    // An empty Outcome, such as a cut of an empty segment, shows no message.
    if (const Outcome notice = m_watcher.result())
        m_desktop.showMessage(notice->text, notice->style, notice->title);
    // Cleared before finished(), so anything reacting to that signal sees the handler idle and may
    // start new work.
    m_busy = false;
    Q_EMIT finished();
}

} // namespace tunora
