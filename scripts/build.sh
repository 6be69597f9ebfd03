#!/usr/bin/env bash
# Configures (once) and builds into build/ with Ninja; extra args go to cmake.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${KDM_BUILD_DIR:-build}
if [ ! -f "$BUILD/build.ninja" ]; then
  cmake -S . -B "$BUILD" -G Ninja "$@"
else
  [ $# -gt 0 ] && cmake -S . -B "$BUILD" "$@" >/dev/null
fi
cmake --build "$BUILD" -j "$(nproc)"
