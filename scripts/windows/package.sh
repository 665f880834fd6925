#!/usr/bin/env bash
# Makes BUILD/Sarnelo-3.0-win64.zip from the Windows build: the programs, the
# engine library and the plug-ins, the empty exchange tables, the help, Qt's libraries
# and the plug-ins Qt loads at run time (the Windows and offscreen platforms,
# the SQLite and PostgreSQL drivers, printing, image formats, styles), Qt's
# Russian translation, and every DLL these import that Windows does not have
# (the MinGW runtime, libpq, libmdb), found by reading their import tables.
set -euo pipefail
HERE="$(cd "$(dirname "$0")" && pwd)"
. "$HERE/env.sh"
BUILD="$(cd "${1:-build-windows}" && pwd)"
NAME=Sarnelo-3.0-win64
STAGE="$BUILD/package/$NAME"
BIN="$BUILD/bin"
rm -rf "$BUILD/package" "$BUILD/$NAME.zip"
mkdir -p "$STAGE"

for f in sarnelo.exe sarnelo-cli.exe Vizorka.exe sarnelo-mdb-check.exe cut.dll Listovka.dll Otchetnik.dll Perenos.dll Izdelin.dll; do
  cp "$BIN/$f" "$STAGE/"
done
# The empty exchange tables and templates made afresh: the build folder's
# DB_SYS holds whatever runs of the build's own programs left there.
"$HERE/wine-run.sh" "$BIN/sarnelo-cli.exe" init-data "$STAGE/DB_SYS" >/dev/null

# The help: the two CHM files the shell opens (F1, Ctrl+F1) and their pages as
# HTML for the program's own window, made on this machine by `make docs`
# (the pictures and files are the same on both platforms).
HLP="${SARNELO_HLP:-$HERE/../../build/bin/HLP}"
if [ ! -f "$HLP/Sarnelo.chm" ] || [ ! -f "$HLP/Sarnelo3.chm" ]; then
  echo "package: нет справки $HLP (сначала make docs)" >&2
  exit 1
fi
cp -r "$HLP" "$STAGE/HLP"

# plugin FOLDER [FILE...]: Qt's plug-ins of one folder, all of them when no
# file is named (Qt 6 prints on Windows without a plug-in of its own).
plugin() {
  local folder="$1"; shift
  local from="$SARNELO_WIN_PREFIX/plugins/$folder"
  [ -d "$from" ] || return 0
  mkdir -p "$STAGE/$folder"
  if [ $# -eq 0 ]; then
    cp "$from"/*.dll "$STAGE/$folder/"
  else
    for f in "$@"; do cp "$from/$f" "$STAGE/$folder/"; done
  fi
}
plugin platforms qwindows.dll qoffscreen.dll qminimal.dll
plugin sqldrivers qsqlite.dll qsqlpsql.dll
plugin printsupport
plugin imageformats
plugin styles
mkdir -p "$STAGE/translations"
cp /usr/share/qt6/translations/qtbase_ru.qm "$STAGE/translations/"

# Where the DLLs that Windows lacks come from.
SEARCH=("$SARNELO_WIN_PREFIX/bin"
        "$(dirname "$(x86_64-w64-mingw32-g++-posix -print-file-name=libstdc++-6.dll)")"
        "$(dirname "$(x86_64-w64-mingw32-g++-posix -print-file-name=libwinpthread-1.dll)")")
added=1
while [ $added -gt 0 ]; do
  added=0
  while read -r dll; do
    [ -e "$STAGE/$dll" ] && continue
    found=""
    for dir in "${SEARCH[@]}"; do
      hit="$(find "$dir" -maxdepth 1 -iname "$dll" -print -quit)"
      if [ -n "$hit" ]; then found="$hit"; break; fi
    done
    if [ -z "$found" ]; then
      echo "Не найдена библиотека $dll" >&2
      exit 1
    fi
    cp "$found" "$STAGE/"
    added=$((added + 1))
  done < <("$HERE/check-imports.sh" --missing "$STAGE")
done

find "$STAGE" -iname '*.exe' -o -iname '*.dll' | xargs x86_64-w64-mingw32-strip --strip-unneeded
(cd "$BUILD/package" && zip -qr "$BUILD/$NAME.zip" "$NAME")
"$HERE/check-imports.sh" "$BUILD/$NAME.zip"
echo "$BUILD/$NAME.zip"
