#pragma once

#include <QString>

class QWidget;

namespace tunora {

// A tooltip followed by the keys that do the same ("播放（快捷键：Space）").
QString tipWithKeys(const QString &tip, const QString &keys);
// Shows the keys that work `control` after its tooltip and its screen-reader description.
void announceKeys(QWidget *control, const QString &keys);

} // namespace tunora
