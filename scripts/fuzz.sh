#!/usr/bin/env bash
# scripts/fuzz.sh BUILD SECONDS [TARGET...]: writes the seed corpora and runs
# every fuzz target of the fuzz build folder BUILD (or the ones named) for
# SECONDS each, one after the other; prints one line per target and exits
# non-zero when any target found a fault (its input is kept in
# BUILD/fuzz/artifacts/TARGET/, its log in BUILD/fuzz/logs/TARGET.log).
set -uo pipefail
build=$1 seconds=$2
shift 2
dir=$build/fuzz
here=$(cd "$(dirname "$0")/.." && pwd)
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for f in "$dir"/fuzz_*; do
    if [ -f "$f" ] && [ -x "$f" ]; then targets+=("$(basename "$f" | sed 's/^fuzz_//')"); fi
  done
fi
"$dir/fuzz-seeds" "$dir/seeds" || exit 1
mkdir -p "$dir/logs"
failed=0
for t in "${targets[@]}"; do
  log=$dir/logs/$t.log
  if "$here/fuzz/run-target.sh" "$dir/fuzz_$t" "$dir" "$t" "$seconds" >"$log" 2>&1; then
    result=ok
  else
    result="FAULT (see $log)"
    failed=1
  fi
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  printf '%-16s %10s executions in %5s s: %s\n' "$t" "${runs:-?}" "$seconds" "$result"
done
exit $failed
