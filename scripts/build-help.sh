#!/usr/bin/env bash
# Builds the help of the program folder: the pictures of the real windows
# (sarnelo-help-shots), the two manuals' pages as plain HTML with their
# pictures, contents and index, and each manual compiled into a CHM file with
# chmcmd (Debian package fp-utils).
#
#   scripts/build-help.sh HELP_SOURCES SHOTS_PROGRAM HLP_FOLDER
#
# HLP_FOLDER then holds Sarnelo/ and Sarnelo3/ (the HTML the program's help
# window shows) and Sarnelo.chm, Sarnelo3.chm.
set -euo pipefail

src=$(cd "$1" && pwd)
shots=$2
out=$3
manuals=(Sarnelo Sarnelo3)

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

mkdir -p "$work/img" "$out"
QT_QPA_PLATFORM=offscreen "$shots" "$work/img" "$src/Sarnelo"

for m in "${manuals[@]}"; do
  rm -rf "${out:?}/$m" "$out/$m.chm"
  mkdir -p "$out/$m/img"
  cp "$src/$m"/*.html "$src/$m/$m.hhc" "$src/$m/$m.hhk" "$src/style.css" "$out/$m/"
  # The pictures the manual's pages show.
  for picture in $(grep -ho 'src="img/[^"]*"' "$src/$m"/*.html | sed 's/^src="//; s/"$//' | sort -u); do
    if [ ! -f "$work/$picture" ]; then
      echo "build-help: $m shows $picture, which sarnelo-help-shots did not make" >&2
      exit 1
    fi
    cp "$work/$picture" "$out/$m/$picture"
  done

  # The CHM: the same pages, with the contents and the index in the Windows
  # code page the viewer reads them in.
  chm="$work/chm-$m"
  cp -r "$out/$m" "$chm"
  cp "$src/$m/$m.hhp" "$chm/"
  for f in "$m.hhc" "$m.hhk"; do
    sed 's/charset=utf-8/charset=windows-1251/' "$out/$m/$f" | iconv -f UTF-8 -t CP1251 > "$chm/$f"
  done
  (cd "$chm" && chmcmd --no-html-scan "$m.hhp" > "$work/chmcmd-$m.log" 2>&1) || {
    cat "$work/chmcmd-$m.log" >&2
    exit 1
  }
  if grep -qi 'error' "$work/chmcmd-$m.log"; then
    cat "$work/chmcmd-$m.log" >&2
    exit 1
  fi
  cp "$chm/$m.chm" "$out/$m.chm"
  echo "Справка: $out/$m.chm, $out/$m/ ($(ls "$out/$m"/*.html | wc -l) страниц, $(ls "$out/$m/img" | wc -l) рисунков)"
done
