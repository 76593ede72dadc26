#!/usr/bin/env bash
# Builds every fuzz/fuzz_*.cpp as a libFuzzer program (clang, address and undefined
# behaviour sanitizers) in build-fuzz/ and runs each for FUZZ_SECONDS seconds.
#
#   scripts/run-fuzzers.sh              all targets, 60 s each
#   FUZZ_SECONDS=10 scripts/run-fuzzers.sh fuzz_image fuzz_key_decoder
#
# Each target keeps its growing corpus in build-fuzz/corpus/<target>/ (seeded from
# fuzz/corpus/<target>/ and from the seeds the build makes in
# build-fuzz/fuzz/seeds/<target>/, when they exist) and writes crash, leak and
# timeout inputs to build-fuzz/artifacts/<target>/. Each target's run length and
# executions are printed. The exit status is non-zero when any target failed.
set -eu

root=$(cd "$(dirname "$0")/.." && pwd)
build=${FUZZ_BUILD:-$root/build-fuzz}
seconds=${FUZZ_SECONDS:-60}
jobs=${FUZZ_JOBS:-4}

for tool in clang clang++ cmake; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "run-fuzzers: $tool is missing (scripts/setup.sh installs it)" >&2
    exit 2
  fi
done

CC=clang CXX=clang++ cmake -S "$root" -B "$build" -DKARTO_FUZZ=ON \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j"$jobs" --target fuzzers

if [[ $# -gt 0 ]]; then
  targets=("$@")
else
  targets=()
  for source in "$root"/fuzz/fuzz_*.cpp; do
    [[ -e $source ]] && targets+=("$(basename "$source" .cpp)")
  done
fi
if [[ ${#targets[@]} -eq 0 ]]; then
  echo "run-fuzzers: no fuzz targets in fuzz/" >&2
  exit 2
fi

failed=()
for target in "${targets[@]}"; do
  program="$build/fuzz/$target"
  if [[ ! -x $program ]]; then
    echo "run-fuzzers: $target was not built" >&2
    failed+=("$target")
    continue
  fi
  corpus="$build/corpus/$target"
  artifacts="$build/artifacts/$target"
  mkdir -p "$corpus" "$artifacts"
  seeds=()
  [[ -d $root/fuzz/corpus/$target ]] && seeds+=("$root/fuzz/corpus/$target")
  [[ -d $build/fuzz/seeds/$target ]] && seeds+=("$build/fuzz/seeds/$target")
  echo "== $target: ${seconds} s"
  if "$program" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
      -print_final_stats=1 -artifact_prefix="$artifacts/" \
      "$corpus" "${seeds[@]}" >"$build/$target.log" 2>&1; then
    executions=$(awk '/^stat::number_of_executed_units/ {n = $2} END {print n}' "$build/$target.log")
    speed=$(awk '/^stat::average_exec_per_sec/ {n = $2} END {print n}' "$build/$target.log")
    inputs=$(find "$corpus" -type f | wc -l)
    echo "   ${seconds} s, ${executions:-?} executions (${speed:-?} a second), corpus ${inputs} inputs"
  else
    echo "!! $target failed; see $build/$target.log and $artifacts/"
    grep -E 'ERROR|SUMMARY|runtime error' "$build/$target.log" | head -n 5 || true
    failed+=("$target")
  fi
done

if [[ ${#failed[@]} -gt 0 ]]; then
  echo "run-fuzzers: failed: ${failed[*]}"
  exit 1
fi
echo "run-fuzzers: all ${#targets[@]} targets ran ${seconds} s without a finding"
