#!/usr/bin/env bash
# Records what a fixed set of runs does, to show that a change of the code leaves the program's
# behaviour as it was: a `master` with every deliverable, one automatic run per processor in the
# window through `automate`, and a two-row batch, all on generated material. For each run the
# record holds the MD5 of every file it wrote, its status history or summary, and the ordered
# changes of the window's controls; clock times, dates and durations are masked.
#   BUILD_DIR=build bash scripts/fixed-runs.sh OUTDIR
#   diff -r OUTDIR-before OUTDIR-after   (no output: nothing changed)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${BUILD_DIR:-$root/build}" && pwd)
out=${1:?usage: fixed-runs.sh OUTDIR}
rm -rf "$out"
mkdir -p "$out"
out=$(cd "$out" && pwd)
# One fixed scratch folder: paths in the recorded texts and the traced memos are the same every time
# (so two recordings cannot run at once).
work=${TMPDIR:-/tmp}/sonvarra-fixed-runs
rm -rf "$work"
mkdir -p "$work"
trap 'rm -rf "$work"' EXIT
sonvarra=$build/sonvarra

# SoX in its repeatable mode: the same material every time.
SOX_OPTS=-R bash "$root/bench/make_material.sh" "$work/material" 20 >/dev/null
# Times of day, dates, durations and temporary folders differ from run to run.
mask() {
  sed -E -e 's/[0-9]{1,2}:[0-9]{2}:[0-9]{2}/HH:MM:SS/g' -e 's/[0-9]{4}-[0-9]{2}-[0-9]{2}/YYYY-MM-DD/g' \
    -e 's/[0-9]{1,2}\/[0-9]{1,2}\/[0-9]{2,4}/DD\/MM\/YY/g' -e 's/[0-9]+(\.[0-9]+)? (s|sec|Sec|seconds|ms)\b/N \2/g' \
    -e 's/\[[0-9.]+ s\]/[N s]/g' -e 's/Free : .*/Free : N/' -e 's/( [0-9]+\/[0-9]+ +)[0-9.]+$/\1N/' \
    -e "s#$work#WORK#g" -e "s#$build#BUILD#g"
}
# Every file under a folder but the run's own scratch folders: its name and MD5 (text files masked).
files() {
  (cd "$1" && find . -type f ! -path './Temp/*' ! -path './Convert/*' | LC_ALL=C sort | while read -r f; do
    if grep -Iq . "$f" 2>/dev/null; then
      printf '%s  %s\n' "$(mask <"$f" | md5sum | cut -d' ' -f1)" "$f"
    else
      printf '%s  %s\n' "$(md5sum <"$f" | cut -d' ' -f1)" "$f"
    fi
  done)
}
# The displays a running render samples (meters, positions, progress, the AGC's views, the status
# line and its history while reports of two threads interleave): their changes depend on when the
# window looks, so their order is left out; a window run's final values and history are kept.
displays='^(AGCChart|AGCsecondsOn|AdvCircularProgress[0-9]|AdvSmoothGauge[0-9]|C1HAGC|C1HAGCstep|CAllOk[LR]|'\
'CMaxPeakC|COk[LR][0-9]|COscope[LR]|LOscope[LR]|MMOscope[12]|MMSpectrogram[12]|'\
'CSLposition|CSpectrum[LR]|CTarget[LR][0-9]|Clevel[LR]|Cmilliseconds|Cseconds|'\
'EQMAxPeak1|EQanaCounter|EQmilliseconds|EQseconds|EqMaxpeak|LMaxPeakC|LMeterL|LSLposition|Ll1|Llevel[LR]|LmeterR|'\
'Lmilliseconds|Lr1|Lseconds|MMMeter[0-9]|MasterProgressBar2|Masterprogressbar|Mastertimerxtime|Matertimerxstatus|'\
'MessageCounter|ProcessMainStatus|Processlist|Progressbar2|SLposition1?|SLth[0-9][LR]status(Text)?|StringGrid8|'\
'analyzingestimate|process|(L|C|EQ)?(hours|minutes)|LedlabelDSPcompressorstatus)'$'\t'
traced() {
  local name=$1
  shift
  SONVARRA_TRACE_CONTROLS=$work/$name.controls "$@"
  mask <"$work/$name.controls" | grep -v -E "$displays" >"$out/$name.controls" || true
}
home() {
  "$sonvarra" setup --home "$work/$1" >/dev/null
  printf '%s\n' "set MasterToMP3 1" "set MastertoWAV16 1" "set MastertoWAV24 1" "set MastertoWAV32 1" \
    "set MasteringDocSave 1" "click Button42" | "$sonvarra" automate - --home "$work/$1" >/dev/null
}

# 1. master with every deliverable.
home master-home
mkdir -p "$work/master"
cp "$work/material/a-dull.wav" "$work/master/track.wav"
cp "$work/material/reference.wav" "$work/master/reference.wav"
traced master "$sonvarra" master "$work/master/track.wav" --reference "$work/master/reference.wav" \
  --out "$work/master/out" --home "$work/master-home" >"$work/master.summary" 2>"$work/master.log"
mask <"$work/master.summary" >"$out/master.summary"
# The progress lines come at a clock's ticks.
mask <"$work/master.log" | grep -v '^master: \[' >"$out/master.log" || true
files "$work/master" >"$out/master.files"

# 2. one automatic run per processor in the window.
window() {
  local name=$1 player=$2 button=$3
  home "$name-home"
  mkdir -p "$work/$name"
  cp "$work/material/b-raw.wav" "$work/$name/song.wav"
  printf '%s\n' "answer open $work/$name/song.wav" "click \"$player/Load Audio File\"" "wait idle 300" \
    "click \"$button\"" "wait idle 600" "print-status-history" "print-messages" "list" >"$work/$name.script"
  traced "$name" "$sonvarra" automate "$work/$name.script" --home "$work/$name-home" >"$work/$name.history" 2>&1
  # The processor-load gauges read the machine.
  mask <"$work/$name.history" | grep -v -E $'\t(AdvSmoothGauge|AdvCircularProgress)[0-9]\t' >"$out/$name.history"
  files "$work/$name" >"$out/$name.files"
}
window eq "DSP-EQ Player" "Auto Record EQ"
window compressor "DSP-Compressor Player" "DSP-Compressor Player/Record All"
window loudness "DSP-Loudness Player" "Auto Record All"

# 3. a two-row batch.
home batch-home
mkdir -p "$work/batch"
cp "$work/material/a-dull.wav" "$work/batch/one.wav"
cp "$work/material/b-raw.wav" "$work/batch/two.wav"
cp "$work/material/reference.wav" "$work/batch/reference.wav"
# A batch row's Reference is an analyzer file.
"$sonvarra" analyze --out "$work/batch" "$work/batch/reference.wav" --home "$work/batch-home" >/dev/null 2>&1
{
  printf 'QELM 3.0 MASTER BATCH LIST FILE\r\n2\r\n'
  for i in 1 2 3 4 5 6 7 8 9; do printf '\r\n'; done
  r=0
  for song in one two; do
    r=$((r + 1))
    path=$work/batch/$song.wav ref=$work/batch/reference.qlz
    printf '%s\r\n' "$r" Ok Waiting "$song.wav" reference.qlz "$song.wav" "$path" "$ref" "$path"
  done
  printf 'END!\r\n'
} >"$work/batch/list.lst"
traced batch "$sonvarra" batch "$work/batch/list.lst" --home "$work/batch-home" >"$work/batch.summary" 2>&1 || true
mask <"$work/batch.summary" >"$out/batch.summary"
files "$work/batch" >"$out/batch.files"
echo "fixed-runs: recorded in $out"
