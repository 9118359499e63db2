/*
 * Appends a shortcut hint to a widget's tooltip and its screen-reader description, so both name
 * the keys for the same action.
 */
#include "app/controls/keyhints.h"

#include <QWidget>

namespace tunora {

QString tipWithKeys(const QString &tip, const QString &keys)
{
    const QString hint = QStringLiteral(u"快捷键：") + keys;
    // An empty tip gives the hint alone; otherwise the hint follows the tip in full-width
    // brackets.
    return tip.isEmpty() ? hint : tip + QStringLiteral(u"（") + hint + QStringLiteral(u"）");
}

void announceKeys(QWidget *control, const QString &keys)
{
    control->setToolTip(tipWithKeys(control->toolTip(), keys));
    const QString hint = QStringLiteral(u"快捷键：") + keys;
    const QString description = control->accessibleDescription();
    // The description takes the bare hint, after a full-width semicolon when it already has text.
    control->setAccessibleDescription(description.isEmpty() ? hint : description + QStringLiteral(u"；") + hint);
}

} // namespace tunora
