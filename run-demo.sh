#!/usr/bin/env bash
# Installs what Merleg needs, builds it, creates a demo site (once) and starts the program on it, with the
# indicator emulator standing in for the scale (a truck drives on about every minute) and the camera stand-in
# taking two pictures of it at every weighing.
#   MERLEG_DEMO_SITE   the demo site's folder (default ~/merleg-demo)
set -euo pipefail
root=$(cd "$(dirname "$0")" && pwd)
site=${MERLEG_DEMO_SITE:-$HOME/merleg-demo}
build=${BUILD_DIR:-$root/build}
bin=$build/bin

"$root/scripts/ensure-packages.sh"
"$root/scripts/build.sh"

if [ ! -f "$site/merleg.fdb" ]; then
    echo "== demo: creating the site in $site"
    "$bin/merleg" "/P:$site" /INIT
    # The scale: a RINSTRUM indicator that transmits by itself, on the emulator's pseudo-terminal.
    sed -i -e 's|^type=.*|type=RINSTRUM|' -e "s|^com=.*|com=$site/scale-tty|" -e 's|^auto=.*|auto=1|' "$site/vkp.ini"
    if [ -x "$bin/merleg-demo-data" ]; then
        echo "== demo: filling in master data and a few hundred tickets"
        "$bin/merleg-demo-data" --site "$site" --tickets 600 --years 1
    fi
else
    echo "== demo: using the existing site in $site"
fi
"$bin/merleg" "/P:$site" /SETUP

# Sets key=value in [section] of an ini file, adding the key (and the section) when missing.
ini_set() {
    awk -v sec="[$2]" -v key="$3" -v val="$4" '
        { line = $0; sub(/\r$/, "", line) }
        line ~ /^\[/ { if (insec && !done) { print key "=" val; done = 1 } insec = (tolower(line) == tolower(sec)) }
        insec && index(line, key "=") == 1 { if (!done) { print key "=" val; done = 1 } next }
        { print }
        END { if (!done) { if (!insec) print sec; print key "=" val } }' "$1" > "$1.tmp" && mv "$1.tmp" "$1"
}

# The camera: pictures dropped into camera-in while DTR is up, moved into pictures with each weighing. A site
# that has its own camera settings keeps them.
if ! grep -q '^img1\.src=.' "$site/vkp.ini"; then
    echo "== demo: the camera stand-in takes the snapshots"
    mkdir -p "$site/camera-in" "$site/pictures"
    ini_set "$site/vkp.ini" merleg img1 1
    ini_set "$site/vkp.ini" merleg img1.jel DTR
    ini_set "$site/vkp.ini" merleg img1.src "$site/camera-in"
    ini_set "$site/vkp.ini" merleg img1.tar "$site/pictures"
    ini_set "$site/vkp.ini" merleg img1.kepszam 2
    ini_set "$site/vkp.ini" merleg img1.vartido 3000
    ini_set "$site/vkp.ini" merleg img1.ciklus 300
fi
camera_in=$(sed -n 's/^img1\.src=\(.*\)$/\1/p' "$site/vkp.ini" | tr -d '\r' | head -n1)

echo "== demo: starting the indicator emulator"
"$bin/merleg-indicator-emulator" --link "$site/scale-tty" --type RINSTRUM --auto 1 --period 200 "truck every 60" &
emulator=$!
camera=
trap 'kill $emulator $camera 2>/dev/null || true' EXIT
for _ in $(seq 50); do [ -e "$site/scale-tty" ] && break; sleep 0.1; done

if [ -n "$camera_in" ] && [ -x "$bin/merleg-camera-standin" ]; then
    echo "== demo: starting the camera stand-in (pictures into $camera_in)"
    "$bin/merleg-camera-standin" --link "$site/scale-tty" --folder "$camera_in" --line DTR --burst 2 --quiet &
    camera=$!
fi

echo "== demo: starting Merleg (close its window to end the demo)"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    echo "== demo: no display found; running on a virtual one (xvfb-run)"
    xvfb-run -a "$bin/merleg" "/P:$site"
else
    "$bin/merleg" "/P:$site"
fi
