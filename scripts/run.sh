#!/usr/bin/env bash
# Starts sarnelo from the build's program folder on its embedded default: the
# demo database beside the program, created on the first run.
set -euo pipefail
BUILD=${1:-build}
PROG="$BUILD/bin"
if [ ! -e "$PROG/DBSARNELO.sqlite" ]; then
  "$PROG/sarnelo-cli" init-db "$PROG" --demo
fi
if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  exec "$PROG/sarnelo"
fi
echo "Нет дисплея: окно программы показать негде."
echo "Запуск с дисплеем:      $PROG/sarnelo"
echo "Без дисплея (Xvfb):     xvfb-run -a $PROG/sarnelo"
if "$PROG/sarnelo-cli" --help | grep -q '^  demo'; then
  echo
  "$PROG/sarnelo-cli" demo "$PROG"
fi
exit 0
