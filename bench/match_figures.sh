#!/usr/bin/env bash
# How close a master comes to its Reference: integrated loudness of source, master and reference by
# the program folder's scanner, and the octave-band spectrum of each (band RMS relative to the
# file's own RMS, so the shape counts, not the level) with its mean distance to the reference.
#   bash bench/match_figures.sh SOURCE.wav MASTER.wav REFERENCE.wav HOME
set -euo pipefail
src=$1 master=$2 ref=$3 home=$4
lufs() { "$home/Bin/Bs/r128gain" --progress=off "$1" 2>&1 | grep -o -- '-\?[0-9.]* LUFS' | head -1; }
rms() {
  local f=$1; shift
  sox "$f" -n "$@" stats 2>&1 | awk '/RMS lev dB/ {print $4}'
}
profile() {
  local total; total=$(rms "$1")
  for f in 63 125 250 500 1000 2000 4000 8000 16000; do
    lo=$(awk -v f=$f 'BEGIN {print int(f / 1.4142)}'); hi=$(awk -v f=$f 'BEGIN {print int(f * 1.4142)}')
    [ "$hi" -gt 21000 ] && hi=21000
    echo "$(rms "$1" sinc -n 32767 "$lo-$hi") $total" | awk '{printf "%.1f ", $1 - $2}'
  done
}
distance() { paste <(echo "$1" | tr ' ' '\n') <(echo "$2" | tr ' ' '\n') | awk 'NF == 2 {d += ($1 > $2 ? $1 - $2 : $2 - $1); n++} END {printf "%.2f", d / n}'; }
ps=$(profile "$src"); pm=$(profile "$master"); pr=$(profile "$ref")
echo "integrated loudness: source $(lufs "$src"), master $(lufs "$master"), reference $(lufs "$ref")"
echo "octave bands 63 Hz .. 16 kHz, dB against the file's RMS:"
echo "  source    $ps"
echo "  master    $pm"
echo "  reference $pr"
echo "mean band distance to the reference: source $(distance "$ps" "$pr") dB, master $(distance "$pm" "$pr") dB"
