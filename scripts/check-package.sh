#!/usr/bin/env bash
# Builds the Debian package twice in a row and checks it: its file list, its Depends line, its postinst, and
# that the second build has the same contents (only time stamps may differ). Then unpacks it into a scratch
# root and, with the unpacked programs, creates a site and backs it up, as an installed copy would.
# Skipped when dpkg-deb is missing. PACK_ONLY=1 packs without building the whole tree first.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}
if ! command -v dpkg-deb >/dev/null; then
    echo "== package: dpkg-deb is not installed, the package test is skipped"
    exit 0
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "== package: FAILED: $*" >&2; exit 1; }

version=$(sed -n 's/^project(merleg VERSION \([0-9]*\.[0-9]*\.[0-9]*\).*/\1/p' "$root/CMakeLists.txt")
deb=$build/merleg_${version}_amd64.deb
for n in 1 2; do
    echo "== package: building it (round $n)"
    rm -f "$deb"
    if [ "${PACK_ONLY:-0}" = 1 ]; then
        # Packs what is built already (the programs, setup files, help and icons), without the tests.
        (cd "$build" && cpack -G DEB) > "$work/build$n.log" 2>&1 || { cat "$work/build$n.log"; fail "cpack"; }
    else
        cmake --build "$build" --target package -- -j"${JOBS:-$(nproc)}" > "$work/build$n.log" 2>&1 ||
            { cat "$work/build$n.log"; fail "cmake --build --target package"; }
    fi
    [ -f "$deb" ] || fail "$deb was not written"
    cp "$deb" "$work/round$n.deb"
    [ "$n" = 1 ] && sleep 1 # a later second, so that only the time stamps may tell the rounds apart
done

# Contents: type, mode, owner, size and path of every entry, without dates.
listing() { dpkg-deb -c "$1" | awk '{ $4 = ""; $5 = ""; print }'; }
listing "$work/round1.deb" > "$work/files1"
listing "$work/round2.deb" > "$work/files2"
diff -u "$work/files1" "$work/files2" || fail "the two builds list different files"
for n in 1 2; do
    dpkg-deb --ctrl-tarfile "$work/round$n.deb" | tar -xO ./md5sums > "$work/md5sums$n"
    dpkg-deb -f "$work/round$n.deb" > "$work/control$n"
done
diff -u "$work/md5sums1" "$work/md5sums2" || fail "the two builds differ in their files' contents"
diff -u "$work/control1" "$work/control2" || fail "the two builds differ in their control fields"

paths=$(awk '{ print $NF }' "$work/files1")
for expected in ./opt/merleg/merleg ./opt/merleg/merleg-backup ./opt/merleg/vk.up ./opt/merleg/merleg.up \
    ./opt/merleg/vkhlp.ind ./opt/merleg/rvmerlegjegy.rav ./opt/merleg/setup/vk.dat ./opt/merleg/setup/vk.up \
    ./opt/merleg/setup/merleg.up ./opt/merleg/hlp/felhasznaloi_kezikonyv-HU.pdf ./usr/bin/merleg \
    ./usr/bin/merleg-backup ./usr/share/applications/merleg.desktop \
    ./usr/share/icons/hicolor/scalable/apps/merleg.svg ./usr/share/icons/hicolor/16x16/apps/merleg.png \
    ./usr/share/icons/hicolor/48x48/apps/merleg.png ./usr/share/icons/hicolor/256x256/apps/merleg.png; do
    grep -qxF "$expected" <<< "$paths" || fail "$expected is missing from the package"
done
# The project's development tools stay out of the package.
for unexpected in merleg-indicator-emulator merleg-camera-standin text_migrations help_build merleg-app-icon; do
    if grep -q "/$unexpected\$" <<< "$paths"; then fail "$unexpected is in the package"; fi
done
grep -q '^-rwxr-xr-x .*\./opt/merleg/merleg$' "$work/files1" || fail "/opt/merleg/merleg is not executable"

depends=$(dpkg-deb -f "$work/round1.deb" Depends)
echo "== package: Depends: $depends"
for dep in libqt6core6 libqt6widgets6 libqt6serialport6 libqt6pdf6 libfbclient2 firebird3.0-server-core \
    firebird3.0-utils libsodium23 fonts-dejavu-core fonts-liberation2; do
    grep -qE "(^|, )$dep( |,|$)" <<< "$depends" || fail "Depends does not name $dep"
done
[ "$(dpkg-deb -f "$work/round1.deb" Package)" = merleg ] || fail "the package is not called merleg"
[ "$(dpkg-deb -f "$work/round1.deb" Architecture)" = amd64 ] || fail "the architecture is not amd64"
dpkg-deb --ctrl-tarfile "$work/round1.deb" | tar -tv | grep -q 'rwxr-xr-x.*\./postinst$' ||
    fail "the postinst is missing or not executable"
if command -v desktop-file-validate >/dev/null; then
    dpkg-deb --fsys-tarfile "$work/round1.deb" | tar -xO ./usr/share/applications/merleg.desktop > "$work/merleg.desktop"
    desktop-file-validate "$work/merleg.desktop" || fail "the desktop entry is not valid"
fi

echo "== package: unpacking it and running the unpacked programs on a new site"
dpkg-deb -x "$work/round1.deb" "$work/root"
site=$work/site
QT_QPA_PLATFORM=offscreen "$work/root/opt/merleg/merleg" "/P:$site" /INIT > "$work/init.log" 2>&1 ||
    { cat "$work/init.log"; fail "merleg /INIT from the package"; }
QT_QPA_PLATFORM=offscreen "$work/root/opt/merleg/merleg" "/P:$site" /SETUP > "$work/setup.log" 2>&1 ||
    { cat "$work/setup.log"; fail "merleg /SETUP from the package"; }
"$work/root/opt/merleg/merleg-backup" "/P:$site" > "$work/backup.log" 2>&1 ||
    { cat "$work/backup.log"; fail "merleg-backup from the package"; }
[ "$(find "$site/backup" -name '*.fbk' | wc -l)" = 2 ] || { cat "$work/backup.log"; fail "the backup did not write two files"; }
echo "== package: $(basename "$deb") is sound ($(du -h "$work/round1.deb" | cut -f1))"
