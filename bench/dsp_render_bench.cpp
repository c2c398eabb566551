// The EQ render of a 3-minute track with a 100-band response, as hunting and recording pull it;
// the compressor's eight band filters (the shared-transform bank and, for comparison, the direct
// form); and a whole compressor recording render of a 3-minute track with eight compressing bands.
// Real-time factors are reported.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QTemporaryDir>
#include <cmath>
#include <ctime>

#include "audio/compression.h"
#include "audio/trigger_recorder.h"
#include "audio/wave_writer.h"
#include "bench_track.h"
#include "dsp/render_rig.h"
#include "processors/chains.h"
#include "processors/compressor/compressor_processing.h"
#include "processors/processor_options.h"
#include "suggest/compressor_layout.h"

using namespace qelm;

namespace {
constexpr double kSeconds = 180;

// A 3-minute track, the input of the render benchmarks.
void writeTrack(const QString& path) {
  WaveWriter w;
  w.setFileName(path);
  w.open();
  const std::vector<Sample> f = bench::track(kSeconds);
  w.write(f.data(), int(f.size() / 2));
  w.stop();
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
  writeTrack(in);
  EqChain chain;
  for (FftEqualiser* e : {&chain.eqLeft, &chain.eqRight}) e->setFilters(hundredBands());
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

namespace {
std::array<double, 12> eightBands() {
  const CompressorLayoutDef& d = compressorLayoutTable()[7];
  std::array<double, 12> xo{};
  xo.fill(20000);
  for (int m = 1; m <= 9; ++m) xo[std::size_t(m)] = d.crossovers[std::size_t(m - 1)];
  return xo;
}

struct FramesSource : AudioSource {
  const std::vector<Sample>* frames = nullptr;
  std::size_t pos = 0;
  int read(Sample* o, int n) override {
    const int left = int((frames->size() - pos) / 2);
    n = std::min(n, left);
    std::copy(frames->begin() + long(pos), frames->begin() + long(pos) + 2 * n, o);
    pos += std::size_t(2 * n);
    return n;
  }
};
}  // namespace

// The bank as the chain reads it: each block once through the transform, then every band.
static void BM_FirEightBands(benchmark::State& state) {
  const std::vector<Sample> frames = bench::track(10);
  CompressorChain chain;
  chain.setupBands(8, eightBands());
  FramesSource src;
  src.frames = &frames;
  chain.bank.setInput(&src);
  std::vector<Sample> block(kBlockFrames * 2);
  for (auto _ : state) {
    src.pos = 0;
    chain.bank.reset();
    for (;;) {
      int got = 0;
      for (int k = 0; k < 8; ++k) got = chain.bank.band(k).read(block.data(), kBlockFrames);
      benchmark::DoNotOptimize(block.data());
      if (got < kBlockFrames) break;
    }
  }
  state.counters["realtime_x"] = benchmark::Counter(10.0 * double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_FirEightBands)->Unit(benchmark::kMillisecond)->UseRealTime();

// The direct-form convolution of the same eight kernels, one band and channel after another.
static void BM_FirEightBandsDirect(benchmark::State& state) {
  const std::vector<Sample> frames = bench::track(10);
  CompressorChain chain;
  chain.setupBands(8, eightBands());
  const Crossover& x = chain.crossover();
  const int n = int(frames.size() / 2);
  std::vector<float> padded(std::size_t(x.taps - 1 + n)), y(static_cast<std::size_t>(n));
  for (auto _ : state) {
    for (int k = 0; k < 8; ++k)
      for (int c = 0; c < 2; ++c) {
        for (int i = 0; i < n; ++i) padded[std::size_t(x.taps - 1 + i)] = frames[std::size_t(2 * i + c)];
        FirFilter::convolve(x.kernels[std::size_t(k)].data(), x.taps, padded.data(), y.data(), n);
        benchmark::DoNotOptimize(y.data());
      }
  }
  state.counters["realtime_x"] = benchmark::Counter(10.0 * double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_FirEightBandsDirect)->Unit(benchmark::kMillisecond)->UseRealTime();

// The band routine alone on eight bands of 10 s, in blocks, with the level detector (argument:
// its hold in frames; 0 is the per-sample law).
static void BM_BandRoutineEightBands(benchmark::State& state) {
  const std::vector<Sample> frames = bench::track(10);
  std::array<CompressionSettings, 2> s;
  for (auto& c : s) c = {4000, 4, 11, 40, true, true, int(state.range(0))};
  std::array<std::array<CompressionState, 2>, 8> st{};
  std::vector<Sample> work = frames;
  for (auto _ : state) {
    for (int k = 0; k < 8; ++k) {
      std::copy(frames.begin(), frames.end(), work.begin());
      for (std::size_t at = 0; at + 2 * kBlockFrames <= work.size(); at += 2 * kBlockFrames)
        compressBlock(work.data() + at, kBlockFrames, s, st[std::size_t(k)]);
      benchmark::DoNotOptimize(work.data());
    }
  }
  state.counters["realtime_x"] = benchmark::Counter(10.0 * double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_BandRoutineEightBands)->Arg(0)->Arg(400)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same eight bands with the detector, all at once side by side (as the bank runs them).
static void BM_BandRoutineEightBandsTogether(benchmark::State& state) {
  const std::vector<Sample> frames = bench::track(10);
  std::array<CompressionSettings, 2> s;
  for (auto& c : s) c = {4000, 4, 11, 40, true, true, 400};
  std::array<std::array<CompressionState, 2>, 8> st{};
  std::vector<std::vector<Sample>> work(8, frames);
  for (auto _ : state) {
    for (auto& w : work) std::copy(frames.begin(), frames.end(), w.begin());
    for (std::size_t at = 0; at + 2 * kBlockFrames <= frames.size(); at += 2 * kBlockFrames) {
      std::array<BandBlock, 8> blocks;
      for (int k = 0; k < 8; ++k) blocks[std::size_t(k)] = {work[std::size_t(k)].data() + at, s, &st[std::size_t(k)]};
      compressBands(blocks.data(), 8, kBlockFrames);
    }
    benchmark::DoNotOptimize(work.data());
  }
  state.counters["realtime_x"] = benchmark::Counter(10.0 * double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_BandRoutineEightBandsTogether)->Unit(benchmark::kMillisecond)->UseRealTime();

// A compressor recording render as the recorder pulls it: reader, band bank, eight band routines
// that compress, mixers, meters and the control and display steps, written to a WAV file.
static void BM_CompressorRecord3Minutes(benchmark::State& state) {
  test::RenderRig rig;
  const QString in = rig.home.filePath("track.wav"), out = rig.home.filePath("track_C.wav");
  writeTrack(in);
  CompressorShared shared;
  shared.activeBands = 8;
  for (auto& band : shared.bands)
    for (CompressorChannel& c : band) {
      c.threshold = 4000;
      c.ratio = 4;
      c.attack = 11;
      c.release = 40;
    }
  HuntRepeatLimit repeat(rig.model);
  CompressorProcessing processing(shared, rig.transport.compressorChain, *rig.transport.compressor, repeat);
  CompressorChain& chain = rig.transport.compressorChain;
  chain.setupBands(8, eightBands());
  // Argument 0: the band routines one band after another on the pulling thread, through the band
  // hooks; 1: inside the bank, groups of four bands at once on two threads, as the program runs them.
  if (state.range(0) == 0) {
    for (int k = 0; k < 8; ++k)
      chain.bandHooks[std::size_t(k)].onBufferFilled = [&processing, k](Sample* d, int bytes) {
        if (k == 0) processing.applyRequests();
        processing.bandHook(k + 1, d, bytes);
      };
  } else {
    chain.bank.setBandStage([&processing](int first, Sample* const* bands, int count,
                                          int frames) { processing.bandHook(first + 1, bands, count, frames); },
                            [&processing] { processing.applyRequests(); });
  }
  ChainTransport& t = *rig.transport.compressor;
  t.controlStep = [&processing] { processing.controlStep(); };
  t.displayStep = [&processing] { processing.displayStep(); };
  t.eachBlock = [&processing] { processing.eachBlock(); };
  OutputPath& path = rig.transport.output;
  QEventLoop loop;
  path.recorder.onStop = [&] { loop.quit(); };
  // The render runs on the recorder's thread: the process's CPU time says what it costs on a quiet
  // machine, where the wall time also counts whatever else the machine runs.
  const std::clock_t cpuStart = std::clock();
  for (auto _ : state) {
    chain.open(in);
    rig.processing.setActivity(Processor::Compressor, ChainActivity::Rendering);
    path.connect(&chain.ring);
    path.toRecorder(&chain.ring);
    rig.transport.setRendering(&t);
    path.recordingFile.setFileName(out);
    path.recorder.start();
    loop.exec();
    path.recorder.close();
    t.renderEnded();
  }
  const double cpuSeconds = double(std::clock() - cpuStart) / CLOCKS_PER_SEC;
  for (auto& dsp : chain.bandHooks) dsp.onBufferFilled = nullptr;
  chain.bank.setBandStage({});
  state.counters["cpu_realtime_x"] = kSeconds * double(state.iterations()) / std::max(cpuSeconds, 1e-9);
  state.counters["realtime_x"] = benchmark::Counter(kSeconds * double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_CompressorRecord3Minutes)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK_MAIN();
