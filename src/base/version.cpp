// The program's version texts, derived from the build's version number.
#include "base/version.h"

#include "version.h.generated"

namespace merleg {
namespace {
QString two(int n) {
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}
} // namespace

QString FullVersion() {
    return two(kVersionMajor) + '.' + two(kVersionMinor) + '.' + two(kVersionPatch);
}
QString DatabaseVersion() {
    return two(kVersionMajor) + '.' + two(kVersionMinor);
}

} // namespace merleg
