#!/usr/bin/env bash
# Timed command run: `sonvarra master` of a 3-minute track against a Reference given as audio, the
# time of each pass (from the progress lines), the whole wall and CPU time and the peak memory. The
# track is a real one from the reference-match bench's music (bench/real_music.sh: folk-a, 3:35,
# degraded as that bench degrades it, against orchestral-a) and a generated one
# (bench/make_material.sh, 180 s); each first with the master WAV only, then with every deliverable.
#   BUILD_DIR=build bash bench/master_passes.sh [real|generated ...]   (default: both)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${BUILD_DIR:-$here/../build}" && pwd)
kinds=("$@")
[ ${#kinds[@]} -gt 0 ] || kinds=(real generated)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
home=$work/home
"$build/sonvarra" setup --home "$home" >/dev/null
options() { printf '%s\n' "$@" "click Button42" | "$build/sonvarra" automate - --home "$home" >/dev/null 2>&1; }
# Per pass: the time from its progress line to the next one; the last one's to the process's end.
passes() {
  awk -v wall="$2" '/^master: \[/ { t = substr($2, 2) + 0; $1 = $2 = $3 = ""; sub(/^ +/, "")
         if (n) printf "  %-36s %6.2f s\n", name, t - last; name = $0; last = t; n++ }
       END { if (n) printf "  %-36s %6.2f s (to the end of the process)\n", name, wall - last }' "$1"
}
for kind in "${kinds[@]}"; do
  case $kind in
    real)
      music=$(bash "$here/real_music.sh" | tail -1)
      sox "$music/folk-a.wav" "$work/track.wav" bass -4 100 equalizer 2500 1.0q 4 treble -3 gain -3 2>/dev/null
      cp "$music/orchestral-a.wav" "$work/reference.wav"
      ;;
    generated)
      bash "$here/make_material.sh" "$work/gen" 180 >/dev/null
      cp "$work/gen/b-raw.wav" "$work/track.wav"
      cp "$work/gen/reference.wav" "$work/reference.wav"
      ;;
    *) echo "unknown kind $kind (real or generated)" >&2; exit 2 ;;
  esac
  for deliverables in "master WAV only" "every deliverable"; do
    if [ "$deliverables" = "master WAV only" ]; then
      options "set MasterToMP3 0" "set MastertoWAV16 0" "set MastertoWAV24 0" "set MastertoWAV32 0" "set MasteringDocSave 0"
    else
      options "set MasterToMP3 1" "set MastertoWAV16 1" "set MastertoWAV24 1" "set MastertoWAV32 1" "set MasteringDocSave 1"
    fi
    rm -rf "$work/out" "$work"/*.qlz
    /usr/bin/time -o "$work/time" -f "%e s wall, %U s user, %S s sys, peak %M KB" \
      "$build/sonvarra" master "$work/track.wav" --reference "$work/reference.wav" --out "$work/out" --home "$home" \
      >"$work/summary" 2>"$work/log" || { echo "$kind, $deliverables: the master failed" >&2; cat "$work/log" >&2; exit 1; }
    echo "$kind track, $deliverables: $(cat "$work/time")"
    passes "$work/log" "$(cut -d' ' -f1 "$work/time")"
  done
done
