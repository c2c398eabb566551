// Wall time of what users wait for in the external tools, on a 3-minute stereo track:
// FLAC to 16-bit WAV, WAV to 320 kbit/s MP3, the EBU R128 scan and the internal peak/RMS scan.
// Run from the build folder: ./bench/bench_tools (it lays out its own program folder).
#include <benchmark/benchmark.h>

#include <QDir>
#include <QTemporaryDir>
#include <cmath>
#include <cstdio>

#include "bench_track.h"
#include "support/peak_rms_rig.h"

using namespace qelm;

namespace {

struct Rig : test::PeakRmsRig {
  QString wav, flac;
  bool ok = false;

  Rig() {
    if (!setupError.isEmpty()) {
      std::fprintf(stderr, "%s\n", qPrintable(setupError));
      return;
    }
    const test::Frames f = bench::track(180.0);
    wav = dir.path() + "/track.wav";
    flac = dir.path() + "/track.flac";
    ok = test::writeWav(wav, f) && test::encodeWith(wav, flac);
  }
};

Rig& rig() {
  static Rig r;
  return r;
}

void BM_FlacToWav16(benchmark::State& state) {
  Rig& r = rig();
  if (!r.ok) return state.SkipWithError("no fixture");
  for (auto _ : state) r.converter.ConvertToWav(r.flac, r.dir.path() + "/out.wav", false, 16, ".flac");
}
BENCHMARK(BM_FlacToWav16)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_WavToMp3At320(benchmark::State& state) {
  Rig& r = rig();
  if (!r.ok) return state.SkipWithError("no fixture");
  for (auto _ : state)
    r.converter.EncodeMp3(r.wav, r.dir.path() + "/out.mp3", false, Mp3RateOrigin::ConvertPage, ".wav");
}
BENCHMARK(BM_WavToMp3At320)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

void BM_ScanLufs(benchmark::State& state) {
  Rig& r = rig();
  if (!r.ok) return state.SkipWithError("no fixture");
  for (auto _ : state) {
    r.lufs.scanDialog = true;
    r.lufs.chosenFile = r.flac;
    if (!r.lufs.ScanLufs()) state.SkipWithError("scan failed");
  }
}
BENCHMARK(BM_ScanLufs)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_ScanPeakRms(benchmark::State& state) {
  Rig& r = rig();
  if (!r.ok) return state.SkipWithError("no fixture");
  for (auto _ : state)
    if (!r.scan.ScanPeakRms(r.flac)) state.SkipWithError("scan failed");
}
BENCHMARK(BM_ScanPeakRms)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_PeakRmsMeasureOnly(benchmark::State& state) {
  Rig& r = rig();
  if (!r.ok) return state.SkipWithError("no fixture");
  for (auto _ : state) r.scan.measure(r.wav, PeakRmsOptions{}, nullptr);
}
BENCHMARK(BM_PeakRmsMeasureOnly)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
