#!/usr/bin/env bash
# Installs what Merleg needs, builds it, creates a demo site (once) and starts the program on it, with the
# indicator emulator standing in for the scale: a truck drives on about every minute.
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

echo "== demo: starting the indicator emulator"
"$bin/merleg-indicator-emulator" --link "$site/scale-tty" --type RINSTRUM --auto 1 --period 200 "truck every 60" &
emulator=$!
trap 'kill $emulator 2>/dev/null || true' EXIT
for _ in $(seq 50); do [ -e "$site/scale-tty" ] && break; sleep 0.1; done

echo "== demo: starting Merleg (close its window to end the demo)"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    echo "== demo: no display found; running on a virtual one (xvfb-run)"
    xvfb-run -a "$bin/merleg" "/P:$site"
else
    "$bin/merleg" "/P:$site"
fi
