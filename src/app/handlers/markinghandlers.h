#pragma once

#include "marking/markedrow.h"

#include <QObject>
#include <QString>
#include <QString>

class QLabel;
class QLineEdit;

class QAction;
class QTreeView;

namespace tunora {

class Desktop;
class RingtoneSession;
class SpinControl;

// The controls MarkingHandlers shows and binds; nothing else of the window.
struct MarkingControls {
    QAction *markStartCommand = nullptr;
    QAction *markEndCommand = nullptr;
    QAction *startEarlierCommand = nullptr;
    QAction *startLaterCommand = nullptr;
    QAction *endEarlierCommand = nullptr;
    QAction *endLaterCommand = nullptr;
    QAction *endPreviewCommand = nullptr;
    SpinControl *startSpin = nullptr;
    SpinControl *endSpin = nullptr;
    QLabel *startMarkLabel = nullptr;
    QLabel *endMarkLabel = nullptr;
    QString startPrefix;
    QString endPrefix;
    QLineEdit *startEntryBox = nullptr;
    QLineEdit *endEntryBox = nullptr;
    QLineEdit *stepBox = nullptr;
    QLineEdit *previewLeadBox = nullptr;
    QTreeView *songListView = nullptr;
};

class SpinControl;

// The marking controls as views of the ringtone session: the mark buttons, the spin arrows
// and the keys trigger its commands; the mark labels and position boxes show its marks; what
// is typed into a position, step or preview box goes to it as typed.
class MarkingHandlers : public QObject {
    Q_OBJECT

public:
    MarkingHandlers(MarkingControls controls, RingtoneSession &ringtone, Desktop &desktop, QObject *parent = nullptr);

private:
    class BoxRule;
    struct MarkControls {
        SpinControl *spin;
        QLabel *label;
        QString prefix;
        QLineEdit *box;
        BoxRule *boxRule;
    };
    MarkControls markControls(Mark mark) const;
    // A mark written by a command: the box shows it, and position entry is not run again.
    void showEntered(Mark mark, const QString &text);
    void showRefusal(Mark mark, const QString &message);

    MarkingControls m_ui;
    RingtoneSession &m_ringtone;
    Desktop &m_desktop;
    BoxRule *m_startBoxRule;
    BoxRule *m_endBoxRule;
};

} // namespace tunora
