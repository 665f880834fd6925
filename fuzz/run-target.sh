#!/usr/bin/env bash
# run-target.sh FUZZER FUZZDIR NAME SECONDS [libFuzzer options...]
# Runs one fuzz target for SECONDS on its corpus (FUZZDIR/corpus/NAME, which
# grows), its seeds (FUZZDIR/seeds/NAME) and the inputs of the faults found
# before (fuzz/regressions/NAME). An input that crashes, trips a sanitizer or
# runs longer than 10 s is kept in FUZZDIR/artifacts/NAME/ and fails the run.
set -euo pipefail
fuzzer=$1 dir=$2 name=$3 seconds=$4
shift 4
here=$(cd "$(dirname "$0")" && pwd)
corpus=$dir/corpus/$name
artifacts=$dir/artifacts/$name
mkdir -p "$corpus" "$artifacts" "$dir/seeds/$name"
dirs=("$corpus" "$dir/seeds/$name")
if [ -d "$here/regressions/$name" ]; then dirs+=("$here/regressions/$name"); fi
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1:symbolize=1}
# The Access reader runs on a heap whose fresh memory reads as zeros: libmdb
# once looped for ever on a catalogue property read past its end, but only
# there (ASan's default fill hid it).
if [ "$name" = invertor ]; then ASAN_OPTIONS=$ASAN_OPTIONS:malloc_fill_byte=0; fi
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
export QT_QPA_PLATFORM=offscreen
exec "$fuzzer" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=65536 \
    -print_final_stats=1 -artifact_prefix="$artifacts/" "$@" "${dirs[@]}"
