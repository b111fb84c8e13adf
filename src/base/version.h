// The program's version texts, derived from the build's version number.
#pragma once

#include <QString>

namespace merleg {

// "01.11.00": major, minor and patch as two-digit parts.
QString FullVersion();
// "01.11": major and minor.
QString DatabaseVersion();

} // namespace merleg
