#!/usr/bin/env bash
# Timed command runs: CPU time (user + sys) of headless commands that do almost nothing but start,
# so what they cost is the program's start-up: `--version` (loading the program and its
# libraries), `setup` of a program folder that is already laid out (a whole session built and
# started, nothing else), and `suggest` of one analyzer file against itself (start-up, two loads
# and one recalculation).
#   BUILD_DIR=build bash bench/startup.sh
set -euo pipefail
build=$(cd "${BUILD_DIR:-build}" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
bash "$(dirname "$0")/../scripts/setup-home.sh" "$work/home" >/dev/null
sox -n -r 44100 -b 16 -c 2 "$work/tone.wav" synth 1 sine 440 gain -6
"$build/sonvarra" analyze "$work/tone.wav" --home "$work/home" >/dev/null 2>&1
measure() {
  local label=$1
  shift
  for i in 1 2 3 4 5; do
    /usr/bin/time -f "%U %S" "$build/sonvarra" "$@" --home "$work/home" 2>&1 >/dev/null | tail -1
  done | awk -v l="$label" '{c = $1 + $2; s += c; if (NR == 1 || c < m) m = c} END {printf "%s: CPU %.2f s best, %.2f s mean of %d runs\n", l, m, s / NR, NR}'
}
measure "sonvarra --version" --version
measure "sonvarra setup (start-up only)" setup
measure "sonvarra suggest (start-up and one recalculation)" suggest "$work/tone.qlz" "$work/tone.qlz"
