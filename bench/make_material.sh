#!/usr/bin/env bash
# Generates music-like test material with SoX (nothing downloaded): two short songs built from
# plucked chords, a bass line, kick and hi-hat, and a Reference made from song A the way a mastering
# engineer might finish it (more low end and air, compressed, louder). Sources:
#   a-dull.wav     song A as a dull, quiet mix (the Reference's own material, degraded by a known filter)
#   b-raw.wav      song B, other notes and tempo, an unmastered mix
#   reference.wav  song A finished
# usage: make_material.sh OUTDIR [SECONDS]
set -euo pipefail
out=${1:?usage: make_material.sh OUTDIR [SECONDS]}
seconds=${2:-32}
mkdir -p "$out"
cd "$out"
t=$(mktemp -d)
trap 'rm -rf "$t"' EXIT
# song NAME BAR_SECONDS "CHORDS" "BASS": each chord "n1 n2 n3" in semitones from A4, bass in semitones.
song() {
  local name=$1 bar=$2 beat
  beat=$(awk -v b="$bar" 'BEGIN {print b / 4}')
  read -r -a chords <<<"$3"
  read -r -a bass <<<"$4"
  local parts=() i=0
  for c in "${chords[@]}"; do
    IFS=, read -r n1 n2 n3 <<<"$c"
    sox -n -r 44100 -c 2 "$t/$name-c$i.wav" synth "$bar" pluck "%$n1" pluck "%$n2" pluck "%$n3" \
      remix 1v0.5,2v0.3,3v0.2 1v0.2,2v0.3,3v0.5 gain -6
    sox -n -r 44100 -c 2 "$t/$name-b$i.wav" synth "$bar" square "%${bass[$i]}" gain -9 lowpass 400 tremolo "$(awk -v b="$beat" 'BEGIN {print 1 / b}')" 60
    parts+=("$t/$name-c$i.wav")
    i=$((i + 1))
  done
  sox "${parts[@]}" "$t/$name-chords.wav"
  sox "$t"/"$name"-b?.wav "$t/$name-bass.wav"
  sox -n -r 44100 -c 2 "$t/kick.wav" synth 0.18 sine 110:40 fade 0 0.18 0.15 gain -3
  sox "$t/kick.wav" "$t/kick-beat.wav" pad 0 "$(awk -v b="$beat" 'BEGIN {print b - 0.18}')"
  sox -n -r 44100 -c 2 "$t/hat.wav" synth 0.04 whitenoise gain -16 highpass 6000 fade 0 0.04 0.035
  sox "$t/hat.wav" "$t/hat-beat.wav" pad 0 "$(awk -v b="$beat" 'BEGIN {print b / 2 - 0.04}')"
  local total reps
  total=$(soxi -D "$t/$name-chords.wav")
  reps=$(awk -v T="$total" -v b="$beat" 'BEGIN {print int(T / b) - 1}')
  sox "$t/kick-beat.wav" "$t/$name-kicks.wav" repeat "$reps"
  sox "$t/hat-beat.wav" "$t/$name-hats.wav" repeat "$((2 * reps + 1))"
  sox -m "$t/$name-chords.wav" "$t/$name-bass.wav" "$t/$name-kicks.wav" "$t/$name-hats.wav" "$t/$name-mix.wav"
  # Repeated to the asked length.
  local loops
  loops=$(awk -v T="$total" -v s="$seconds" 'BEGIN {n = int(s / T + 0.999) - 1; print n < 0 ? 0 : n}')
  sox "$t/$name-mix.wav" -b 16 "$t/$name.wav" repeat "$loops" trim 0 "$seconds" fade 0.01 -0 0.5
}
song a 2 "3,7,10 0,3,7 -4,0,3 -2,2,5" "-33 -36 -40 -38"
song b 1.6 "5,9,12 2,5,9 -3,0,4 0,4,7" "-31 -34 -39 -36"
sox "$t/a.wav" -b 16 reference.wav bass +4 100 treble +3 8000 compand 0.01,0.2 6:-30,-20,-10 -6 -90 0.05 norm -1
sox "$t/a.wav" -b 16 a-dull.wav treble -6 4000 bass -3 120 gain -n -8
sox "$t/b.wav" -b 16 b-raw.wav gain -n -6
echo "make_material: a-dull.wav, b-raw.wav and reference.wav in $out"
