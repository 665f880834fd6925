#!/usr/bin/env bash
# Runs the whole ctest suite of the Windows build under Wine (the emulator the
# build configured): the Qt programs offscreen, every run in a private Wine
# prefix of the build folder. The tests on a PostgreSQL server start the
# throwaway server on the Linux side, as on Linux.
set -euo pipefail
HERE="$(cd "$(dirname "$0")" && pwd)"
. "$HERE/env.sh"
BUILD="${1:-build-windows}"
JOBS="${JOBS:-2}"
export WINEPREFIX="${WINEPREFIX:-$(cd "$BUILD" && pwd)/wineprefix}"
"$HERE/wine-run.sh" cmd /c exit 0 >/dev/null 2>&1 || true
# Wine passes no QT_ variable of Linux to a Windows program (lest the host's
# Qt settings leak in); the test prefix's own environment holds the platform.
"$HERE/wine-run.sh" reg add 'HKCU\Environment' /v QT_QPA_PLATFORM /d offscreen /f >/dev/null 2>&1
cd "$BUILD"
QT_QPA_PLATFORM=offscreen QTEST_DISABLE_STACK_DUMP=1 ctest --output-on-failure -j"$JOBS" ${CTEST_ARGS:-}
