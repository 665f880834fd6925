#!/usr/bin/env bash
# Runs a program of the Windows build under Wine: the emulator of the cross
# build (the build's own steps and ctest use it) and the way to try the
# programs by hand. Qt's libraries, libpq, libmdb and the MinGW runtime are
# found through WINEPATH, so the build folder needs no copies of them.
#
#   scripts/windows/wine-run.sh build-windows/bin/sarnelo-cli.exe init-db DIR
#
# Each caller may give its own WINEPREFIX; by default the cache folder holds
# one, made on first use (a second caller waits for it).
set -euo pipefail
HERE="$(cd "$(dirname "$0")" && pwd)"
. "$HERE/env.sh"
export WINEPREFIX="${WINEPREFIX:-$SARNELO_WIN_CACHE/wineprefix}"
export WINEDEBUG="${WINEDEBUG:--all}"
# No Mono or Gecko installers on first use: the programs need neither.
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree,mshtml=}"
runtime="$(dirname "$(x86_64-w64-mingw32-g++-posix -print-file-name=libstdc++-6.dll)")"
pthread="$(dirname "$(x86_64-w64-mingw32-g++-posix -print-file-name=libwinpthread-1.dll)")"
export WINEPATH="$SARNELO_WIN_PREFIX/bin;$runtime;$pthread${WINEPATH:+;$WINEPATH}"
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  mkdir -p "$(dirname "$WINEPREFIX")"
  (
    flock 9
    [ -f "$WINEPREFIX/system.reg" ] || wineboot -i >/dev/null 2>&1 || true
    wineserver -w || true
    # A Windows machine has fonts in its fonts folder; a new Wine prefix has
    # none there (Wine draws with the Linux fonts), so the DejaVu fonts stand
    # in for them, for the programs that read that folder.
    mkdir -p "$WINEPREFIX/drive_c/windows/Fonts"
    for f in /usr/share/fonts/truetype/dejavu/*.ttf; do
      ln -sf "$f" "$WINEPREFIX/drive_c/windows/Fonts/"
    done
  ) 9>"$WINEPREFIX.lock"
fi
exec wine "$@"
