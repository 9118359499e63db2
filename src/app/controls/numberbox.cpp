#include "app/controls/numberbox.h"

#include <QEvent>
#include <QStyle>
#include <QStyleOptionFrame>

namespace tunora {

namespace {

// QLineEdit's own gap above a top-aligned line.
constexpr int kLineEditVerticalMargin = 1;

} // namespace

NumberBox::NumberBox(QWidget *parent) : QLineEdit(parent)
{
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    centreText();
}

bool NumberBox::event(QEvent *event)
{
    const bool handled = QLineEdit::event(event);
    switch (event->type()) {
    case QEvent::Polish:
    case QEvent::FontChange:
    case QEvent::StyleChange:
    case QEvent::Resize:
        centreText();
        break;
    default:
        break;
    }
    return handled;
}

void NumberBox::centreText()
{
    QStyleOptionFrame panel;
    initStyleOption(&panel);
    const QRect contents = style()->subElementRect(QStyle::SE_LineEditContents, &panel, this);
    // As QLineEdit centres a line of the font's height: (height - line + 1) / 2 below the top.
    const int top = qMax(0, (contents.height() - fontMetrics().height() + 1) / 2 - kLineEditVerticalMargin);
    const QMargins margins = textMargins();
    if (margins.top() != top || margins.bottom() != 0)
        setTextMargins(margins.left(), top, margins.right(), 0);
}

} // namespace tunora
