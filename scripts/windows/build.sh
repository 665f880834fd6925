#!/usr/bin/env bash
# Cross-builds every deliverable, the bench and the test programs for 64-bit
# Windows into BUILD (build-windows), against the libraries prepare.sh made.
# The build's own steps that run a program of the project (the empty exchange
# tables) run it under Wine; the tests are discovered when ctest runs.
set -euo pipefail
HERE="$(cd "$(dirname "$0")" && pwd)"
ROOT="$(cd "$HERE/../.." && pwd)"
. "$HERE/env.sh"
BUILD="${1:-build-windows}"
JOBS="${JOBS:-2}"
if [ ! -e "$SARNELO_WIN_CACHE/stamps/qtbase" ]; then
  echo "Qt для Windows не собран: сначала scripts/windows/prepare.sh (make windows делает это сам)" >&2
  exit 1
fi
# libmdb's pkg-config file of the cross build, never the host's.
export PKG_CONFIG_LIBDIR="$SARNELO_WIN_PREFIX/lib/pkgconfig"
export PKG_CONFIG_PATH=""
cmake -S "$ROOT" -B "$BUILD" -G Ninja \
  -DCMAKE_TOOLCHAIN_FILE="$HERE/toolchain-mingw64.cmake" \
  -DSARNELO_WIN_PREFIX="$SARNELO_WIN_PREFIX" \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_PREFIX_PATH="$SARNELO_WIN_PREFIX" \
  -DQT_HOST_PATH=/usr \
  -DQt6HostInfo_DIR=/usr/lib/x86_64-linux-gnu/cmake/Qt6HostInfo \
  -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
  -DCMAKE_CROSSCOMPILING_EMULATOR="$HERE/wine-run.sh" \
  -DCMAKE_GTEST_DISCOVER_TESTS_DISCOVERY_MODE=PRE_TEST >/dev/null
cmake --build "$BUILD" -j"$JOBS"
