// Wall time of the true-peak limited renders of the finishing, on a real 3-minute master when
// SONVARRA_BENCH_TRACK names one (bench/real_music.sh makes them), else on generated material:
// the limiter alone, the loudness meter alone (and libebur128 on the same floats), the master pass
// (limiter, three files, the meter), the meter of a file.
//   SONVARRA_BENCH_TRACK=build/bench-music/folk-a.wav ./build/bench/bench_limited_render
#include <benchmark/benchmark.h>
#include <ebur128.h>

#include <QTemporaryDir>
#include <cmath>
#include <cstdlib>
#include <random>

#include "audio/loudness_meter.h"
#include "audio/true_peak_limiter.h"
#include "bench_track.h"
#include "support/test_support.h"
#include "tools/limited_render.h"

using namespace qelm;

namespace {

// The folder exists in both cases, because MasterPass writes its output there even when the
// environment names the track.
struct Material {
  QTemporaryDir dir;
  QString track;
  Material() {
    if (const char* t = std::getenv("SONVARRA_BENCH_TRACK")) {
      track = t;
      return;
    }
    track = dir.path() + "/track.wav";
    test::writeWav(track, bench::track(180.0));
  }
};

// Built on first use and shared by the file benchmarks; the temporary folder is removed when the
// process ends.
Material& material() {
  static Material m;
  return m;
}

// With a deviation of 0.4, full scale lies at 2.5 deviations, so about 1.2% of the samples exceed
// it and the limiter has peaks to work on. It is prepared once, so its state carries over from one
// iteration to the next.
void LimiterAlone(benchmark::State& state) {
  std::vector<float> in(2 * 44100 * 10), out(in.size());
  std::mt19937 random(1);
  std::normal_distribution<float> n(0, 0.4f);
  for (float& v : in) v = n(random);
  TruePeakLimiter l;
  l.prepare(44100, 2, {-1.0});
  for (auto _ : state) l.process(in.data(), out.data(), int(in.size() / 2));
  // Each iteration handles 10 seconds of audio: 20 iterations in one second of measured time
  // report 200.
  state.counters["x realtime"] = benchmark::Counter(10.0 * state.iterations(), benchmark::Counter::kIsRate);
}
BENCHMARK(LimiterAlone)->Unit(benchmark::kMillisecond);

// The fixed seed gives both meters the same samples, which makes their figures comparable.
std::vector<float> tenSecondsOfNoise() {
  std::vector<float> in(2 * 44100 * 10);
  std::mt19937 random(1);
  std::normal_distribution<float> n(0, 0.2f);
  for (float& v : in) v = n(random);
  return in;
}

void LoudnessMeterAlone(benchmark::State& state) {
  const std::vector<float> in = tenSecondsOfNoise();
  for (auto _ : state) {
    // A new meter for each iteration, so the loudness covers these ten seconds alone.
    LoudnessMeter m(2, 44100);
    m.add(in.data(), long(in.size() / 2));
    benchmark::DoNotOptimize(m.lufs());
  }
  state.counters["x realtime"] = benchmark::Counter(10.0 * state.iterations(), benchmark::Counter::kIsRate);
}
BENCHMARK(LoudnessMeterAlone)->Unit(benchmark::kMillisecond);

void Libebur128Alone(benchmark::State& state) {
  const std::vector<float> in = tenSecondsOfNoise();
  for (auto _ : state) {
    ebur128_state* m = ebur128_init(2, 44100, EBUR128_MODE_I);
    // The count is in frames per channel: 882000 interleaved floats make 441000 frames.
    ebur128_add_frames_float(m, in.data(), in.size() / 2);
    double lufs = 0;
    ebur128_loudness_global(m, &lufs);
    benchmark::DoNotOptimize(lufs);
    ebur128_destroy(&m);
  }
  state.counters["x realtime"] = benchmark::Counter(10.0 * state.iterations(), benchmark::Counter::kIsRate);
}
BENCHMARK(Libebur128Alone)->Unit(benchmark::kMillisecond);

void MasterPass(benchmark::State& state) {
  // Asking for the folder here builds the material before timing starts. Each iteration then
  // writes to the same three paths.
  const QString out = material().dir.path();
  for (auto _ : state) {
    const LimitedRenderResult r = renderLimited(
        {material().track, 0, -1.0, 16, {{out + "/m.wav", 16}, {out + "/m24.wav", 24}, {out + "/m32.wav", 32}}});
    if (!r.ok) state.SkipWithError(qPrintable(r.error));
  }
}
// Wall time includes waiting for the disk, which CPU time would leave out.
BENCHMARK(MasterPass)->Unit(benchmark::kMillisecond)->UseRealTime();

void MeasureFile(benchmark::State& state) {
  // The loop passes a path, not samples, so getting the audio from the file is part of the time.
  for (auto _ : state) benchmark::DoNotOptimize(measureLoudness(material().track));
}
BENCHMARK(MeasureFile)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
