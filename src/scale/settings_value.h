// Whole-number keys of the scale settings section, read the same way by every part of the scale module.
#pragma once

#include <QString>
#include <QStringList>

namespace merleg {

class IniFile;

// A whole number within its bounds; a number outside them is refused (noted in problems) and the default
// used. Text that is no number at all reads as the default, as the settings file always had it.
int SettingsIntValue(const IniFile& ini, const QString& section, const QString& key, int def, qint64 min, qint64 max,
                     QStringList& problems);

} // namespace merleg
