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
# Reference's and the master's true peak (ffmpeg's EBU R128 meter), whether the run reported a
# loudness shortfall, and for self pairs the EQ suggestion's error against the known filter: the
# suggested band gains (`sonvarra suggest` on the two analyses of the set-up's method) against the
# inverse of the filter as the meter measures it (original less mix, per band), mean |dB| after
# removing the level, over the bands 40 Hz-16 kHz; then the means per set-up.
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
# The EQ suggestion's error for a self pair: suggest MIX.qlz REF.qlz against shape_meter's bands of
# the original and the mix.
eq_error() {
  local mixq=$1 refq=$2 orig=$3 mix=$4 home=$5
  "$sonvarra" suggest "$mixq" "$refq" --home "$home" 2>/dev/null |
    awk -v o="$("$meter" "$orig")" -v m="$("$meter" "$mix")" '
      BEGIN { n = split(o, ov, " "); split(m, mv, " ")
              for (k = 1; k <= n; k++) { f[k] = 40 * 2 ^ ((k - 1) / 6); want[k] = ov[k] - mv[k] } }
      /^Band\t/ { table = 1; next }
      table && $1 ~ /^[0-9.]+$/ && NF == 3 { bf[++b] = $1; bg[b] = ($2 + $3) / 2; next }
      table { table = 0 }
      END {
        if (b < 2) { print "-"; exit }
        for (k = 1; k <= n; k++) {
          j = 1; while (j < b - 1 && bf[j + 1] < f[k]) j++
          t = (log(f[k]) - log(bf[j])) / (log(bf[j + 1]) - log(bf[j])); t = t < 0 ? 0 : t > 1 ? 1 : t
          d[k] = bg[j] + t * (bg[j + 1] - bg[j]) - want[k]; mean += d[k]
        }
        mean /= n; for (k = 1; k <= n; k++) e += (d[k] > mean ? d[k] - mean : mean - d[k])
        printf "%.2f\n", e / n
      }'
}
integrated() { ffmpeg -nostdin -hide_banner -i "$1" -af ebur128=peak=true -f null - 2>&1 | awk '/^ +I:/ {i=$2} /^ +Peak:/ {p=$2} END {print i, p}'; }

printf '%-9s %-13s %-5s %7s %8s %8s %-9s %s\n' setup track pair shape "dLU" "dBTP" shortfall "EQ error"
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
        eqe=-
        if [ $pair = self ]; then
          "$sonvarra" analyze "$mix" "$ref" --out "$out/eq" --home "$home" >/dev/null 2>&1 &&
            eqe=$(eq_error "$out/eq/$track-mix.qlz" "$out/eq/$track.qlz" "$ref" "$mix" "$home")
        fi
        printf '%-9s %-13s %-5s %7s %8.1f %8s %-9s %s\n' "$setup" "$track" "$pair" "$shape" \
          "$(echo "$mi - $ri" | bc -l)" "$mp" "$short" "$eqe"
      done
    done
  done
done | tee "$work/table"
echo
echo "means over the real music (generated apart), pairs with a shortfall left out of the loudness:"
awk '$1 != "setup" && NF == 8 {
  g = ($2 ~ /^generated/) ? "generated" : "real"; k = $1 " " g " " $3
  s[k] += $4; n[k]++; if ($7 == "no") { l[k] += ($5 < 0 ? -$5 : $5); ln[k]++ } else sf[k]++
  if (!(k in tp) || $6 + 0 > tp[k]) tp[k] = $6 + 0
  if ($8 != "-") { eq[k] += $8; en[k]++ }
} END {
  for (k in n) printf "%-32s shape %.2f dB  |loudness| %.2f LU  (%d shortfalls)  highest true peak %.1f dBTP%s\n",
    k, s[k] / n[k], ln[k] ? l[k] / ln[k] : 0, sf[k], tp[k], en[k] ? sprintf("  EQ error %.2f dB", eq[k] / en[k]) : ""
}' "$work/table" | sort
