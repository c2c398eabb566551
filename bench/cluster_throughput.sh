#!/usr/bin/env bash
# Timed runs: a catalogue of generated 3-minute tracks (several References) mastered through the
# one-node Slurm cluster of scripts/slurm-node.sh with the job script of docs/cluster.md (two rows a
# shard, one CPU a task, so two tasks at once on the node's two CPUs), and the same list with
# `sonvarra batch --jobs 2` on the same program folder, first with every deliverable on, then with
# only the master WAV. Prints wall times, tracks per core-hour (two cores times the wall time, from
# sbatch to the last task's end) and the scheduler's overhead. Needs root, as the cluster test does.
#   BUILD_DIR=build [TRACKS=8] bash bench/cluster_throughput.sh
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${BUILD_DIR:-$root/build}" && pwd)
sonvarra=$build/sonvarra
tracks=${TRACKS:-8}
say() { echo "cluster_throughput: $*"; }
skip() {
  say "cannot run here: $*"
  exit 1
}
fail() { say "FAILED: $*"; }
die() {
  fail "$*"
  exit 1
}
# shellcheck source=scripts/slurm-node.sh
source "$root/scripts/slurm-node.sh"
material "$scratch/material-3min" 180
catalogue catalogue "$scratch/material-3min" "$tracks"
list=$scratch/catalogue/catalogue.lst
fresh() { rm -f "$scratch"/catalogue/*_* "$scratch"/catalogue/*.qlz "$scratch"/results/catalogue/*; }
now() { date +%s.%N; }
per_core_hour() { awk -v n="$tracks" -v s="$1" 'BEGIN {printf "%.0f", n / (2 * s / 3600)}'; }
options() { printf '%s\n' "$@" "click Button42" | "$sonvarra" automate - --home "$prepared" >/dev/null; }

measure() {  # measure WHAT
  local start slurm batch job
  fresh
  start=$(now)
  job=$(submit catalogue $((tracks / 2)) --array=0-$((tracks / 2 - 1)) --cpus-per-task=1)
  wait_for_job "$job" 1800 || exit 1
  slurm=$(awk -v s="$start" -v e="$(now)" 'BEGIN {printf "%.1f", e - s}')
  "$sonvarra" results "$list" "$scratch/results/catalogue" >/dev/null 2>&1 || die "$1: not every row was mastered"
  fresh
  start=$(now)
  "$sonvarra" batch "$list" --jobs 2 --home "$prepared" >/dev/null 2>&1 || die "$1: sonvarra batch failed"
  batch=$(awk -v s="$start" -v e="$(now)" 'BEGIN {printf "%.1f", e - s}')
  say "$1, $tracks tracks of 3 minutes: Slurm $slurm s ($(per_core_hour "$slurm") tracks per core-hour)," \
    "sonvarra batch --jobs 2 $batch s ($(per_core_hour "$batch") per core-hour);" \
    "scheduler overhead $(awk -v a="$slurm" -v b="$batch" 'BEGIN {printf "%.1f s (%.0f%%)", a - b, 100 * (a - b) / b}')"
}
say "load before: $(cut -d' ' -f1-3 /proc/loadavg) on $(nproc) cores"
options "set MasterToMP3 1" "set MastertoWAV16 1" "set MastertoWAV24 1" "set MastertoWAV32 1" "set MasteringDocSave 1"
measure "every deliverable on"
options "set MasterToMP3 0" "set MastertoWAV16 0" "set MastertoWAV24 0" "set MastertoWAV32 0" "set MasteringDocSave 0"
measure "master WAV only"
say "load after: $(cut -d' ' -f1-3 /proc/loadavg)"
