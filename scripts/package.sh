#!/usr/bin/env bash
# Builds Kordalmen and makes the Debian package build/dist/kordalmen_<version>_amd64.deb.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/packages.sh
./scripts/build.sh
BUILD=${KDM_BUILD_DIR:-build}
cpack -G DEB --config "$BUILD/CPackConfig.cmake" -B "$BUILD/dist"
ls -l "$BUILD"/dist/*.deb
