#!/usr/bin/env bash
# Runs the readers' libFuzzer targets: scripts/fuzz.sh [TARGET] [SECONDS] (default: every target,
# 600 seconds each), one after another on one core. The build (build-fuzz/, clang) compiles only the
# fuzz targets and the libraries they need. Corpora grow in build-fuzz/corpus/TARGET from seeds the
# program writes itself; a crash is saved as build-fuzz/crashes/TARGET-*: keep it as a regression
# case under tests/fuzz/regressions/TARGET/ once the fault is fixed.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${FUZZ_BUILD_DIR:-$root/build-fuzz}
targets=(analyzer_file full_data options_file wav_header r128_report converter_args batch_list batch_results)
only=${1:-}
seconds=${2:-600}
if [ -n "$only" ] && [ "$only" != all ]; then targets=("$only"); fi
export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$root}
export CCACHE_NOHASHDIR=${CCACHE_NOHASHDIR:-true}
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang \
  -DCMAKE_CXX_COMPILER=clang++ -DSONVARRA_FUZZ=ON -DSONVARRA_TESTS=OFF -DSONVARRA_BENCH=OFF >/dev/null
ninja -C "$build" -j "${JOBS:-2}" fuzz_seeds "${targets[@]/#/fuzz_}"
export ASAN_OPTIONS=detect_leaks=0:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export QT_QPA_PLATFORM=offscreen
"$build/fuzz/fuzz_seeds" "$build/seeds"
mkdir -p "$build/crashes"
status=0
for t in "${targets[@]}"; do
  corpus=$build/corpus/$t
  mkdir -p "$corpus"
  echo "fuzz: $t for ${seconds}s"
  regressions=()
  [ -d "$root/tests/fuzz/regressions/$t" ] && regressions=("$root/tests/fuzz/regressions/$t")
  # One job in one worker process; libFuzzer writes the job's output to fuzz-0.log in the folder it runs in.
  run=$build/run/$t
  rm -rf "$run" && mkdir -p "$run"
  crashes_before=$( (ls "$build/crashes/$t-"* 2>/dev/null || true) | wc -l)
  (cd "$run" && "$build/fuzz/fuzz_$t" -max_total_time="$seconds" -workers=1 -jobs=1 -max_len=2100000 \
    -rss_limit_mb=4096 -print_final_stats=1 -artifact_prefix="$build/crashes/$t-" "$corpus" "$build/seeds/$t" \
    "${regressions[@]}" >/dev/null 2>&1) || true
  cp "$run/fuzz-0.log" "$build/fuzz-$t.log" 2>/dev/null || true
  if [ "$( (ls "$build/crashes/$t-"* 2>/dev/null || true) | wc -l)" != "$crashes_before" ] || grep -q 'ERROR: libFuzzer\|SUMMARY: \(Address\|UndefinedBehavior\)' \
    "$build/fuzz-$t.log" 2>/dev/null; then
    echo "fuzz: $t found a fault; see $build/fuzz-$t.log and $build/crashes/" >&2
    status=1
  fi
  grep -E '^stat::number_of_executed_units|^stat::peak_rss_mb' "$build/fuzz-$t.log" | sed "s/^/fuzz: $t /" || true
done
exit $status
