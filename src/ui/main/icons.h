// The small pictures of the main window's buttons, drawn at run time so they stay sharp at every scaling.
#pragma once

#include <QIcon>
#include <QString>

namespace merleg {

// Names: home, options, exit, help, manual, backup, export, truck, flag-hu, flag-ro, flag-en, photos, reset,
// more, gross, tare, leave. An unknown name gives an empty icon.
QIcon MainIcon(const QString& name);

} // namespace merleg
