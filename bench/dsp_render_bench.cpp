// The EQ render of a 3-minute track with a 100-band response, as hunting and recording pull it,
// and the throughput of the compressor's eight band filters. Real-time factors are reported.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QTemporaryDir>
#include <cmath>
#include <random>

#include "dsp/chains.h"
#include "dsp/engine/trigger_recorder.h"
#include "dsp/engine/wave_writer.h"

using namespace qelm;

namespace {
constexpr double kSeconds = 180;

std::vector<Sample> noise(double seconds) {
  std::mt19937 rng(1);
  std::uniform_int_distribution<int> d(-9000, 9000);
  std::vector<Sample> f(std::size_t(seconds * kSampleRate) * 2);
  for (Sample& s : f) s = Sample(d(rng));
  return f;
}

std::vector<EqFilterItem> hundredBands() {
  std::vector<EqFilterItem> items;
  for (int k = 0; k <= 100; ++k) {
    const double lo = 20 * std::pow(1000.0, k / 101.0), hi = 20 * std::pow(1000.0, (k + 1) / 101.0);
    items.push_back({true, 6 * std::sin(k / 7.0), hi, lo});
  }
  return items;
}
}  // namespace

static void BM_EqRender3Minutes(benchmark::State& state) {
  int argc = 1;
  char name[] = "bench";
  char* argv[] = {name, nullptr};
  QCoreApplication app(argc, argv);
  QTemporaryDir dir;
  const QString in = dir.filePath("track.wav"), out = dir.filePath("track_EQ.wav");
  {
    WaveWriter w;
    w.setFileName(in);
    w.open();
    const std::vector<Sample> f = noise(kSeconds);
    w.write(f.data(), int(f.size() / 2));
    w.stop();
  }
  EqChain chain;
  for (FftEqualiser* e : {&chain.EQl, &chain.EQr}) e->setFilters(hundredBands());
  WaveWriter writer;
  writer.setFileName(out);
  TriggerRecorder recorder;
  recorder.setInput(&chain.ring);
  recorder.setOutput(&writer);
  QEventLoop loop;
  recorder.onStop = [&] { loop.quit(); };
  for (auto _ : state) {
    chain.open(in);
    recorder.start();
    loop.exec();
    recorder.close();
  }
  state.counters["realtime_x"] = benchmark::Counter(kSeconds * double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_EqRender3Minutes)->Unit(benchmark::kMillisecond)->UseRealTime();

static void BM_FirEightBands(benchmark::State& state) {
  const std::vector<Sample> frames = noise(10);
  CompressorChain chain;
  std::array<double, 12> xo{0, 0, 60, 150, 400, 1000, 2500, 6000, 12000, 22050};
  chain.setupBands(8, xo);
  std::vector<Sample> block(kBlockFrames * 2);
  for (auto _ : state) {
    for (std::size_t pos = 0; pos + kBlockFrames * 2 <= frames.size(); pos += kBlockFrames * 2) {
      for (FirFilter& f : chain.FIRFilter) {
        struct One : AudioSource {
          const Sample* p;
          int read(Sample* o, int n) override {
            std::copy(p, p + 2 * n, o);
            return n;
          }
        } src;
        src.p = frames.data() + pos;
        f.setInput(&src);
        f.read(block.data(), kBlockFrames);
        benchmark::DoNotOptimize(block.data());
      }
    }
  }
  state.counters["realtime_x"] = benchmark::Counter(10.0 * double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_FirEightBands)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK_MAIN();
