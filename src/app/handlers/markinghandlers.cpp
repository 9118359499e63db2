#include "app/handlers/markinghandlers.h"

#include "app/controls/listselection.h"
#include "app/controls/spincontrol.h"

#include "app/desktop/desktop.h"
#include "marking/ringtonesession.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QTreeView>
#include <QValidator>

namespace tunora {

// What the user may type into a position box: the box's own number rule, up to its
// length. The program writes whole marks, also longer ones ("1000.25"): a line edit's own
// length limit would cut them.
class MarkingHandlers::BoxRule : public QValidator {
public:
    explicit BoxRule(QLineEdit *box)
        : QValidator(box), m_rule(box->validator()), m_maxLength(box->maxLength())
    {
        box->setValidator(this);
        box->setMaxLength(32767);
    }

    // The program is about to write `text` into the box.
    void allow(const QString &text) { m_written = text; }

    State validate(QString &input, int &pos) const override
    {
        // A longer text written by the program stays valid, so that typing onto it is
        // refused while deleting from it is not.
        if (input.size() > m_maxLength && input != m_written)
            return Invalid;
        return m_rule ? m_rule->validate(input, pos) : Acceptable;
    }

private:
    const QValidator *m_rule;
    int m_maxLength;
    QString m_written;
};

MarkingHandlers::MarkingHandlers(MarkingControls controls, RingtoneSession &ringtone, Desktop &desktop, QObject *parent)
    : QObject(parent)
    , m_ui(std::move(controls))
    , m_ringtone(ringtone)
    , m_desktop(desktop)
{
    MarkingControls &ui = m_ui;
    m_startBoxRule = new BoxRule(ui.startEntryBox);
    m_endBoxRule = new BoxRule(ui.endEntryBox);

    connect(ui.markStartCommand, &QAction::triggered, &ringtone, [&ringtone] { ringtone.takeMark(Mark::Start); });
    connect(ui.markEndCommand, &QAction::triggered, &ringtone, [&ringtone] { ringtone.takeMark(Mark::End); });
    const struct {
        QAction *command;
        Mark mark;
        bool earlier;
    } steps[] = {{ui.startEarlierCommand, Mark::Start, true}, {ui.startLaterCommand, Mark::Start, false},
                 {ui.endEarlierCommand, Mark::End, true}, {ui.endLaterCommand, Mark::End, false}};
    for (const auto &step : steps) {
        connect(step.command, &QAction::triggered, &ringtone,
                [&ringtone, mark = step.mark, earlier = step.earlier] { ringtone.stepMark(mark, earlier); });
    }
    // An arrow press of value 1 is earlier, any other later.
    connect(ui.startSpin, &SpinControl::pressed, this, [&ui](int value) {
        (value == SpinControl::kDownValue ? ui.startEarlierCommand : ui.startLaterCommand)->trigger();
    });
    connect(ui.endSpin, &SpinControl::pressed, this, [&ui](int value) {
        (value == SpinControl::kDownValue ? ui.endEarlierCommand : ui.endLaterCommand)->trigger();
    });
    connect(ui.endPreviewCommand, &QAction::triggered, this,
            [this] { m_ringtone.previewEnd(selectedRow(m_ui.songListView)); });

    // What the boxes hold goes to the session as typed; textChanged, not textEdited, so that a
    // text set by a program (a test, an accessibility tool) counts as typing does.
    connect(ui.startEntryBox, &QLineEdit::textChanged, &ringtone,
            [&ringtone](const QString &text) { ringtone.typeMark(Mark::Start, text); });
    connect(ui.endEntryBox, &QLineEdit::textChanged, &ringtone,
            [&ringtone](const QString &text) { ringtone.typeMark(Mark::End, text); });
    ui.stepBox->setText(ringtone.stepText());
    ui.previewLeadBox->setText(ringtone.leadText());
    connect(ui.stepBox, &QLineEdit::textChanged, &ringtone, &RingtoneSession::setStepText);
    connect(ui.previewLeadBox, &QLineEdit::textChanged, &ringtone, &RingtoneSession::setLeadText);

    connect(&ringtone, &RingtoneSession::markShown, this, [this](Mark mark, const QString &text) {
        const MarkControls c = markControls(mark);
        c.label->setText(c.prefix + text);
    });
    connect(&ringtone, &RingtoneSession::markEntered, this, &MarkingHandlers::showEntered);
    connect(&ringtone, &RingtoneSession::refused, this, &MarkingHandlers::showRefusal);
}

MarkingHandlers::MarkControls MarkingHandlers::markControls(Mark mark) const
{
    const MarkingControls &ui = m_ui;
    if (mark == Mark::Start)
        return {ui.startSpin, ui.startMarkLabel, ui.startPrefix, ui.startEntryBox, m_startBoxRule};
    return {ui.endSpin, ui.endMarkLabel, ui.endPrefix, ui.endEntryBox, m_endBoxRule};
}

void MarkingHandlers::showEntered(Mark mark, const QString &text)
{
    const MarkControls c = markControls(mark);
    c.boxRule->allow(text);
    // The session stores the mark itself; the box only shows it.
    const QSignalBlocker quiet(c.box);
    c.box->setText(text);
}

void MarkingHandlers::showRefusal(Mark mark, const QString &message)
{
    // A held arrow must not repeat the refusal under its own message box.
    markControls(mark).spin->releasePress();
    m_desktop.showMessage(message, MessageStyle::Error, QStringLiteral(u"错误"));
}

} // namespace tunora
