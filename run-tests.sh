#!/usr/bin/env bash
# Installs what Merleg needs, builds it and runs the whole test suite (unit, integration and window tests).
set -euo pipefail
root=$(cd "$(dirname "$0")" && pwd)
"$root/scripts/ensure-packages.sh"
"$root/scripts/build.sh" -DMERLEG_TESTS=ON -DMERLEG_GUI_TESTS=ON
echo "== tests: running"
cd "${BUILD_DIR:-$root/build}"
QT_QPA_PLATFORM=offscreen ctest --output-on-failure --timeout 600 -j"$(nproc)"
# The Debian package, where dpkg-deb can read it.
if command -v dpkg-deb >/dev/null; then
    BUILD_DIR="${BUILD_DIR:-$root/build}" "$root/scripts/check-package.sh"
fi
echo "== tests: all passed"
