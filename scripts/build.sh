#!/usr/bin/env bash
# Configures and builds Merleg in BUILD_DIR (default: build/ of the repository).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}
echo "== build: configuring $build"
mkdir -p "$build"
# The log stays inside the build folder, so a clone's working tree stays clean.
cmake -S "$root" -B "$build" -G Ninja "$@" > "$build/configure.log" 2>&1 || { cat "$build/configure.log"; exit 1; }
echo "== build: compiling (this takes a few minutes the first time)"
cmake --build "$build" -- -j"$(nproc)"
