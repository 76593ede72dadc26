#!/usr/bin/env bash
# Runs every given GoogleTest program once in full with its cases in a random
# order, several programs at a time, so that a case that only passes after (or
# without) another one shows. ctest runs each case alone and cannot see that.
# Each program gets a seed of its own (SEED fixes one for all); a failing
# program's output is printed with the command that repeats its order.
# Usage: run-shuffled.sh TEST-PROGRAM...   (JOBS sets how many run at once)
set -u
logs=$(mktemp -d)
trap 'rm -rf "$logs"' EXIT

run_one() {
  local program=$1 logs=$2
  local seed=${SEED:-$((RANDOM % 99999 + 1))}
  local log
  log="$logs/$(basename "$program")"
  if ! "$program" --gtest_shuffle --gtest_random_seed="$seed" >"$log.out" 2>&1; then
    echo "$program --gtest_shuffle --gtest_random_seed=$seed" >"$log.failed"
  fi
}
export -f run_one

printf '%s\0' "$@" | xargs -0 -P "${JOBS:-8}" -I{} bash -c 'run_one "$1" "$2"' _ {} "$logs"

failed=0
for marker in "$logs"/*.failed; do
  [[ -e $marker ]] || continue
  failed=$((failed + 1))
  echo "==== failed with its cases shuffled; again: $(cat "$marker")"
  cat "${marker%.failed}.out"
done
if ((failed > 0)); then
  echo "run-shuffled: $failed of $# test programs failed with their cases shuffled"
  exit 1
fi
echo "run-shuffled: all $# test programs pass with their cases shuffled"
