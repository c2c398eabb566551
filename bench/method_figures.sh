#!/usr/bin/env bash
# How well each analysis method sees a known filter: pink noise (SoX) and music-like material
# (make_material.sh), each through a treble shelf and a peak filter made with SoX, analysed with the
# standard and the precise method. Per method: the difference of the two analyses against the
# filter's true response (from its impulse response), mean absolute error from 40 Hz to 16 kHz, and
# the error at a few frequencies.
#   BUILD_DIR=build bash bench/method_figures.sh [WORKDIR]
set -euo pipefail
build=$(cd "${BUILD_DIR:-build}" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
work=${1:-$(mktemp -d)}
mkdir -p "$work"
cd "$work"
home="$work/home"
bash "$here/../scripts/setup-home.sh" "$home" >/dev/null 2>&1 || mkdir -p "$home"

sox -n -r 44100 -b 16 -c 2 pink.wav synth 60 pinknoise gain -3
bash "$here/make_material.sh" material 60 >/dev/null 2>&1
sox material/b-raw.wav -b 16 music.wav
declare -A filters=([shelf]="treble -6 6000" [peak]="equalizer 2500 1q -6")

# The filters' true responses from their impulse responses (32-bit float, no rounding).
python3 -c "import struct,sys; sys.stdout.buffer.write(struct.pack('<f',1.0)+bytes(4*16383))" >impulse.f32
for f in "${!filters[@]}"; do
  # shellcheck disable=SC2086
  sox -t raw -r 44100 -e floating-point -b 32 -c 1 impulse.f32 -t raw -e floating-point -b 32 "ir-$f.f32" ${filters[$f]}
done

for src in pink music; do
  for f in "${!filters[@]}"; do
    # shellcheck disable=SC2086
    sox "$src.wav" "$src-$f.wav" ${filters[$f]}
  done
  for method in standard precise; do
    flag=()
    [ "$method" = precise ] && flag=(--precise)
    "$build/sonvarra" analyze "$src.wav" "$src-shelf.wav" "$src-peak.wav" --out "$method" --home "$home" "${flag[@]}" \
      >/dev/null 2>&1
  done
done

python3 - "${!filters[@]}" <<'PY'
import cmath, math, struct, sys

def levels(path):
    lines = open(path, encoding="latin-1", newline="").read().split("\r\n")
    out = {}
    for k in range(1, 1001):
        i = 12 + 3 * k
        f, l, r = (int(lines[i + j]) / 255 for j in range(3))
        out[k] = (f, (l + r) / 2 * 2.302 / math.log(10))  # LevelDb back to dB
    return out

def response(name, freqs):
    data = open(f"ir-{name}.f32", "rb").read()
    h = struct.unpack(f"<{len(data) // 4}f", data)[:8192]
    res = {}
    for k, f in freqs.items():
        w = -2j * math.pi * f / 44100
        res[k] = 20 * math.log10(abs(sum(v * cmath.exp(w * n) for n, v in enumerate(h) if v != 0.0)))
    return res

grid = {k: 20000 ** ((200 + k) / 1200) for k in range(1, 1001)}
band = {k: f for k, f in grid.items() if 40 <= f <= 16000}
marks = [250, 1000, 2500, 6000, 10000, 16000]
near = {m: min(band, key=lambda k: abs(band[k] - m)) for m in marks}
for name in sys.argv[1:]:
    true = response(name, band)
    for src in ("pink", "music"):
        row = []
        for method in ("standard", "precise"):
            dry, wet = levels(f"{method}/{src}.qlz"), levels(f"{method}/{src}-{name}.qlz")
            err = {k: (wet[k][1] - dry[k][1]) - true[k] for k in band}
            mae = sum(abs(e) for e in err.values()) / len(err)
            at = " ".join(f"{m / 1000:g}k {err[near[m]]:+.1f}" for m in marks)
            row.append(f"{method} MAE {mae:.2f} dB ({at})")
        print(f"{src:5} {name:5}: " + " | ".join(row))
PY
