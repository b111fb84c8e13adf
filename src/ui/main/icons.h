// The small pictures of the main window's buttons, drawn at run time so they stay sharp at every scaling.
#pragma once

#include <QColor>
#include <QIcon>
#include <QString>

namespace merleg {

// Names: home, options, exit, help, manual, backup, export, truck, flag-hu, flag-ro, flag-en, photos, reset,
// more, gross, tare, leave. An unknown name gives an empty icon. The line drawings take the ink colour (a
// light one on a dark panel).
QIcon MainIcon(const QString& name, const QColor& ink = QColor(0x37, 0x47, 0x4f));

} // namespace merleg
