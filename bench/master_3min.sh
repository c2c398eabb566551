#!/usr/bin/env bash
# Timed command run: `sonvarra master` of a generated 3-minute stereo track against an analysed
# reference, wall time and peak memory of the whole process (start-up and the track's analysis
# included). First with every deliverable switched off (the run ends at the master WAV), then with
# every deliverable on. The progress lines show when each pass began.
#   BUILD_DIR=build bash bench/master_3min.sh
set -euo pipefail
build=$(cd "${BUILD_DIR:-build}" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
python3 - "$work/track.wav" "$work/reference.wav" <<'PY'
import math, random, struct, sys, wave
sr = 44100
def make(path, seconds, seed, bright, bass):
    n = sr * seconds; random.seed(seed)
    out = bytearray(n * 4)
    w = 2 * math.pi / sr
    for i in range(n):
        beat = 0.5 + 0.5 * math.sin(w * 2 * i)
        l = bass * math.sin(w * 110 * i) * beat + bright * math.sin(w * 2500 * i) + random.gauss(0, 0.8 * bright)
        r = bass * 0.8 * math.sin(w * 220 * i) * beat + random.gauss(0, 0.8 * bright)
        struct.pack_into('<hh', out, 4 * i, int(max(-1, min(1, l)) * 32767), int(max(-1, min(1, r)) * 32767))
    with wave.open(path, 'wb') as f:
        f.setnchannels(2); f.setsampwidth(2); f.setframerate(sr); f.writeframes(bytes(out))
make(sys.argv[1], 180, 42, 0.1, 0.3)
make(sys.argv[2], 60, 7, 0.04, 0.5)
PY
home=$work/home
bash "$(dirname "$0")/../scripts/setup-home.sh" "$home" >/dev/null
"$build/sonvarra" analyze "$work/reference.wav" --home "$home" >/dev/null 2>&1
options() {
  printf '%s\n' "$@" "click Button42" | "$build/sonvarra" automate - --home "$home" >/dev/null
}
run() {
  rm -rf "$work/out" "$work/track.qlz"
  /usr/bin/time -f "sonvarra master (3 min track, $1): %e s wall, %U s user, %S s sys, peak %M KB" \
    "$build/sonvarra" master "$work/track.wav" --reference "$work/reference.qlz" --out "$work/out" --home "$home" \
    2>&1 >"$work/summary.txt" | grep -E "^master: \[|^sonvarra master"
  cat "$work/summary.txt"
}
options "set MasterToMP3 0" "set MastertoWAV16 0" "set MastertoWAV24 0" "set MastertoWAV32 0" "set MasteringDocSave 0"
for i in 1 2 3; do run "every deliverable off"; done
options "set MasterToMP3 1" "set MastertoWAV16 1" "set MastertoWAV24 1" "set MastertoWAV32 1" "set MasteringDocSave 1"
run "every deliverable on"
