#!/usr/bin/env bash
# Generates the demo material with SoX: a short stereo track and a darker, louder reference track.
# Nothing is downloaded.
# usage: make-demo.sh OUTDIR
set -euo pipefail
out=${1:?usage: make-demo.sh OUTDIR}
mkdir -p "$out"
if [ ! -f "$out/demo-track.wav" ]; then
  # Twelve seconds: a bass line, a chord and some hiss, slightly wider on the right.
  sox -n -r 44100 -b 16 -c 2 "$out/demo-track.wav" \
    synth 12 sine 55 sine 220 sine 277 pinknoise remix 1,2v0.6,4v0.1 1v0.9,3v0.6,4v0.12 \
    tremolo 2 30 fade 0.05 12 0.5 norm -3
fi
if [ ! -f "$out/demo-reference.wav" ]; then
  # The sound to match: more bottom, softer top, louder.
  sox -n -r 44100 -b 16 -c 2 "$out/demo-reference.wav" \
    synth 12 sine 50 sine 110 brownnoise pinknoise remix 1,2v0.5,3v0.3,4v0.05 1v0.9,2v0.5,3v0.3,4v0.05 \
    fade 0.05 12 0.5 norm -1
fi
echo "make-demo: demo material in $out"
