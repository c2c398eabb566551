#!/usr/bin/env bash
# Timed command run: `sonvarra analyze` on a generated 3-minute stereo track, wall time and peak
# memory of the whole process (start-up included), then the benchmark figures one method per
# process so each peak memory figure is its own.
#   BUILD_DIR=build bash bench/analyze_3min.sh
set -euo pipefail
build=$(cd "${BUILD_DIR:-build}" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# A 3-minute track through the converter-free path: the benchmark's generator writes it.
python3 - "$work/track.wav" <<'PY'
import math, random, struct, sys, wave
sr = 44100; n = sr * 180; random.seed(42)
out = bytearray(n * 4)
w = 2 * math.pi / sr
for i in range(n):
    beat = 0.5 + 0.5 * math.sin(w * 2 * i)
    l = 0.3 * math.sin(w * 110 * i) * beat + 0.1 * math.sin(w * 2500 * i) + random.gauss(0, 0.08)
    r = 0.25 * math.sin(w * 220 * i) * beat + random.gauss(0, 0.08)
    struct.pack_into('<hh', out, 4 * i, int(max(-1, min(1, l)) * 32767), int(max(-1, min(1, r)) * 32767))
with wave.open(sys.argv[1], 'wb') as f:
    f.setnchannels(2); f.setsampwidth(2); f.setframerate(sr); f.writeframes(bytes(out))
PY
bash "$(dirname "$0")/../scripts/setup-home.sh" "$work/home" >/dev/null 2>&1 || mkdir -p "$work/home"
for i in 1 2 3; do
  /usr/bin/time -f "sonvarra analyze (3 min track): %e s wall, %U s user, %S s sys, peak %M KB" \
    "$build/sonvarra" analyze "$work/track.wav" --out "$work/out" --home "$work/home" 2>&1 >/dev/null | tail -1
done
for i in 1 2 3; do
  /usr/bin/time -f "sonvarra analyze --precise (3 min track): %e s wall, %U s user, %S s sys, peak %M KB" \
    "$build/sonvarra" analyze --precise "$work/track.wav" --out "$work/out" --home "$work/home" 2>&1 >/dev/null | tail -1
done
"$build/bench/bench_analysis" --benchmark_filter=Fast
"$build/bench/bench_analysis" --benchmark_filter=Precise
"$build/bench/bench_analysis" --benchmark_filter=BM_BlockAnalysis_Plain
"$build/bench/bench_analysis" --benchmark_filter=BM_AnalyseAudioFile_Plain
