#!/usr/bin/env bash
# How close the masters come to their Reference, measured independently of the program's own
# analysis: real music in four styles (bench/real_music.sh, from Debian's packages) and generated
# material (bench/make_material.sh). Each track is degraded by a known filter and gain (a low shelf
# -4 dB at 100 Hz, a bell +4 dB at 2.5 kHz, a high shelf -3 dB, -3 dB overall), then mastered
# against its original (self) and against the other track of its style (cross), in three set-ups:
#   precise   precise analysis, the Reference's loudness (a new program folder's defaults)
#   standard  standard analysis, the Reference's loudness
#   preset    precise analysis, the loudness preset's target
#   old       standard analysis, the loudness preset's target (the defaults of older program folders)
# Per pair it prints the shape distance (bench/shape_meter: Welch spectrum in 1/6-octave bands,
# 40 Hz-16 kHz, mean |dB difference| after removing the level), the loudness of the master less the
# Reference's and the master's true peak (ffmpeg's EBU R128 meter), and whether the run reported a
# loudness shortfall; then the means per set-up.
#   bash bench/reference_match.sh [SETUP ...]     (default: all four)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=${BUILD_DIR:-$here/../build}
sonvarra=$build/sonvarra
meter=$build/bench/shape_meter
[ -x "$sonvarra" ] && [ -x "$meter" ] || { echo "build first: $sonvarra and $meter" >&2; exit 1; }
setups=("$@")
[ ${#setups[@]} -gt 0 ] || setups=(precise standard preset old)
music=$(bash "$here/real_music.sh" | tail -1)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
bash "$here/make_material.sh" "$work/gen" 60 >/dev/null
cp "$work/gen/reference.wav" "$work/gen/generated-a.wav"
sox "$work/gen/b-raw.wav" "$work/gen/generated-b.wav" gain -n -12 treble 3 bass 2

degrade() { sox "$1" "$2" bass -4 100 equalizer 2500 1.0q 4 treble -3 gain -3 2>/dev/null; }
integrated() { ffmpeg -nostdin -hide_banner -i "$1" -af ebur128=peak=true -f null - 2>&1 | awk '/^ +I:/ {i=$2} /^ +Peak:/ {p=$2} END {print i, p}'; }

printf '%-9s %-13s %-5s %7s %8s %8s %s\n' setup track pair shape "dLU" "dBTP" shortfall
for setup in "${setups[@]}"; do
  home=$work/home-$setup
  rm -rf "$home"
  "$sonvarra" setup --home "$home" >/dev/null
  case $setup in
    precise) printf 'PreciseAnalysis=1\nMatchReferenceLoudness=1\n' >"$home/sonvarra.ini" ;;
    standard) printf 'PreciseAnalysis=0\nMatchReferenceLoudness=1\n' >"$home/sonvarra.ini" ;;
    preset) printf 'PreciseAnalysis=1\nMatchReferenceLoudness=0\n' >"$home/sonvarra.ini" ;;
    old) printf 'PreciseAnalysis=0\nMatchReferenceLoudness=0\n' >"$home/sonvarra.ini" ;;
    *) echo "unknown set-up $setup" >&2; exit 2 ;;
  esac
  for style in orchestral folk electronic pop generated; do
    dir=$music
    [ "$style" = generated ] && dir=$work/gen
    for own in a b; do
      other=$([ $own = a ] && echo b || echo a)
      track=$style-$own
      mkdir -p "$work/$setup/$track"
      mix=$work/$setup/$track/$track-mix.wav
      degrade "$dir/$track.wav" "$mix"
      for pair in self cross; do
        ref=$dir/$track.wav
        [ $pair = cross ] && ref=$dir/$style-$other.wav
        out=$work/$setup/$track/$pair
        log=$out.log
        if ! "$sonvarra" master "$mix" --reference "$ref" --out "$out" --home "$home" >"$log" 2>&1; then
          printf '%-9s %-13s %-5s failed (see the log)\n' "$setup" "$track" "$pair"
          continue
        fi
        master=$(ls "$out"/*_Master_16b.wav)
        shape=$("$meter" "$master" "$ref")
        read -r mi mp < <(integrated "$master")
        read -r ri _ < <(integrated "$ref")
        short=$(grep -q "not reached" "$log" && echo yes || echo no)
        printf '%-9s %-13s %-5s %7s %8.1f %8s %s\n' "$setup" "$track" "$pair" "$shape" \
          "$(echo "$mi - $ri" | bc -l)" "$mp" "$short"
      done
    done
  done
done | tee "$work/table"
echo
echo "means over the real music (generated apart), pairs with a shortfall left out of the loudness:"
awk '$1 != "setup" && NF == 7 {
  g = ($2 ~ /^generated/) ? "generated" : "real"; k = $1 " " g " " $3
  s[k] += $4; n[k]++; if ($7 == "no") { l[k] += ($5 < 0 ? -$5 : $5); ln[k]++ } else sf[k]++
  if (!(k in tp) || $6 + 0 > tp[k]) tp[k] = $6 + 0
} END {
  for (k in n) printf "%-32s shape %.2f dB  |loudness| %.2f LU  (%d shortfalls)  highest true peak %.1f dBTP\n",
    k, s[k] / n[k], ln[k] ? l[k] / ln[k] : 0, sf[k], tp[k]
}' "$work/table" | sort
