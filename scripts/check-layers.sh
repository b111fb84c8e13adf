#!/usr/bin/env bash
# Checks that the folders of src/ include only the floors beneath them (see the README's "For developers"):
# base < data < config < weighing < scale < masterdata < reports < app < ui. Prints every include that
# points up and fails when there is one.
set -euo pipefail
src=${1:-$(cd "$(dirname "$0")/../src" && pwd)}
floors=(base data config weighing scale masterdata reports app ui)
rank() {
    local i
    for i in "${!floors[@]}"; do
        [ "${floors[$i]}" = "$1" ] && { echo "$i"; return; }
    done
    echo -1
}
bad=0
while IFS= read -r hit; do
    file=${hit%%:*}
    rest=${hit#*:}
    target=$(sed -E 's/^[^"]*"([^"]+)".*/\1/' <<<"$rest")
    from=${file#"$src"/}
    from=${from%%/*}
    to=${target%%/*}
    [ "$to" = "$target" ] && continue # a generated header or one beside the file
    rf=$(rank "$from")
    rt=$(rank "$to")
    [ "$rf" -lt 0 ] && continue # main.cpp
    if [ "$rt" -lt 0 ] || [ "$rt" -gt "$rf" ]; then
        echo "${file#"$src"/}: includes \"$target\", a floor above $from/"
        bad=1
    fi
done < <(grep -rHn --include='*.h' --include='*.cpp' --include='*.inc' '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' "$src" | sed -E 's/^([^:]+):[0-9]+:/\1:/')
if [ "$bad" -ne 0 ]; then
    echo "layering: includes point up (move the code, not the rule)"
    exit 1
fi
echo "layering: every include points down"
