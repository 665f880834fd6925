#!/usr/bin/env bash
# Checks that every DLL an .exe or .dll of the Windows package imports is in
# the package's program folder or is a DLL of Windows itself
# (system-dlls.txt): a missing one would stop the program on a user's machine
# with "The code execution cannot proceed".
#
#   check-imports.sh PACKAGE.zip     exit 1, naming what is missing
#   check-imports.sh --missing DIR   lists the missing DLL names (for package.sh)
set -euo pipefail
HERE="$(cd "$(dirname "$0")" && pwd)"
list_only=0
if [ "${1:-}" = "--missing" ]; then list_only=1; shift; fi
target="$1"
if [ -d "$target" ]; then
  root="$target"
else
  tmp="$(mktemp -d)"
  trap 'rm -rf "$tmp"' EXIT
  unzip -q "$target" -d "$tmp"
  root="$(find "$tmp" -mindepth 1 -maxdepth 1 -type d | head -n1)"
fi
declare -A present system
while read -r f; do present["$(basename "$f" | tr 'A-Z' 'a-z')"]=1; done \
  < <(find "$root" -maxdepth 1 -type f \( -iname '*.dll' -o -iname '*.exe' \))
while read -r d; do system["$d"]=1; done < <(grep -v '^#' "$HERE/system-dlls.txt")
missing=0
declare -A told
while read -r pe; do
  while read -r dll; do
    low="$(echo "$dll" | tr 'A-Z' 'a-z')"
    case "$low" in api-ms-win-*|ext-ms-*) continue ;; esac
    [ -n "${present[$low]:-}" ] && continue
    [ -n "${system[$low]:-}" ] && continue
    if [ $list_only -eq 1 ]; then
      [ -n "${told[$low]:-}" ] || echo "$dll"
      told["$low"]=1
    else
      echo "${pe#"$root"/} импортирует $dll: ее нет в пакете" >&2
    fi
    missing=1
  done < <(x86_64-w64-mingw32-objdump -p "$pe" | awk '/DLL Name:/ {print $3}')
done < <(find "$root" -type f \( -iname '*.dll' -o -iname '*.exe' \))
[ $list_only -eq 1 ] && exit 0
if [ $missing -ne 0 ]; then exit 1; fi
echo "Все импортируемые библиотеки есть в пакете или в Windows: $(basename "$target")"
