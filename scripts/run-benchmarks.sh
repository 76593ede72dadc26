#!/usr/bin/env bash
# Runs every benchmark program built in BUILD/bench (default: build).
#   scripts/run-benchmarks.sh [BUILD]
# Each comparison runs every side several times in fresh directories and prints the
# medians; KARTO_BENCH_RUNS sets how many runs (the engine's 4,000,000-record scale
# runs once unless it is set).
set -u
build=${1:-build}
shopt -s nullglob
programs=("$build"/bench/*_bench)
if [[ ${#programs[@]} -eq 0 ]]; then
  echo "run-benchmarks: nothing built in $build/bench (cmake --build $build --target benchmarks)" >&2
  exit 2
fi
failed=0
for program in "${programs[@]}"; do
  [[ -x $program ]] || continue
  echo "== $(basename "$program")"
  "$program" || { echo "!! $(basename "$program") failed"; failed=1; }
done
exit $failed
