#!/usr/bin/env bash
# Tries the Windows package as a workshop would meet it, under Wine: the ZIP
# unpacked into a new folder with a Cyrillic name, a Wine prefix of its own;
# the command line makes the demo database there, cuts it by the mixed method
# (cut.dll through its exchange folder) and by the best-yield method, prints
# the maps and a report to PDF (read back with pdftotext), exports the parts
# and imports them into a second database; then the program starts under Xvfb
# at 1024 x 768 and pictures of the main window and of the variant browser
# (F8) are taken. Everything goes to OUT (a temporary folder by default).
#
#   scripts/windows/try-package.sh [ZIP] [OUT]
set -euo pipefail
HERE="$(cd "$(dirname "$0")" && pwd)"
ZIP="$(realpath "${1:-build-windows/Sarnelo-3.0-win64.zip}")"
OUT="${2:-$(mktemp -d)}"
mkdir -p "$OUT"
OUT="$(realpath "$OUT")"
export WINEPREFIX="$OUT/wineprefix"
PROG="$OUT/Сарнело 3"
rm -rf "$PROG"
mkdir -p "$PROG"
unzip -q "$ZIP" -d "$OUT/unpacked"
mv "$OUT"/unpacked/*/* "$PROG"/
rm -rf "$OUT/unpacked"

cd "$PROG"
cli() { "$HERE/wine-run.sh" ./sarnelo-cli.exe "$@"; }
step() { echo "== $*"; }

step "init-db . --demo"
cli init-db . --demo
step "cut --method 2 (cut.dll)"
cli cut . --name Смешанный --method 2 >"$OUT/cut2.log"
grep "Итог" "$OUT/cut2.log"
step "cut --method 4"
cli cut . --name Лучший --method 4 --time-limit 1 >"$OUT/cut4.log"
grep "Итог" "$OUT/cut4.log"
step "print-maps"
cli print-maps . --variant Смешанный --pdf "$OUT/карты.pdf"
pdftotext "$OUT/карты.pdf" "$OUT/карты.txt"
grep -m3 "Карта раскроя\|Размер" "$OUT/карты.txt"
step "report sheets"
cli report . sheets --variant Лучший --pdf "$OUT/приложение1.pdf"
pdftotext "$OUT/приложение1.pdf" "$OUT/приложение1.txt"
grep -m2 "Приложение" "$OUT/приложение1.txt"
step "export reidet, import into a second database"
cli export . reidet "$OUT/Reidet.dbf"
cli init-db второй
cli import второй reidet "$OUT/Reidet.dbf" --answer yes
cli dump второй RDET >"$OUT/rdet.csv"
echo "строк RDET во второй базе: $(($(wc -l <"$OUT/rdet.csv") - 1))"

step "sarnelo.exe under Xvfb, 1024 x 768"
display=":$((50 + RANDOM % 40))"
Xvfb "$display" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null || true' EXIT
sleep 1
export DISPLAY="$display"
"$HERE/wine-run.sh" ./sarnelo.exe >/dev/null 2>&1 &
sleep "${START_SECONDS:-25}"
import -window root "$OUT/main-window.png"
xdotool key F8
sleep 8
import -window root "$OUT/variant-browser.png"
wineserver -k || true
echo "$OUT"
