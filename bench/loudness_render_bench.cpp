// The loudness renders of a 3-minute track, balance then gain, with all four limiter stages on
// and a gain that keeps them working, as the automatic sequence runs them (the working copies are
// plain WAV copies here, not the external converter). The real-time factor is reported.
#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <cmath>

#include "audio/wave_writer.h"
#include "bench_track.h"
#include "dsp/render_rig.h"
#include "processors/loudness/loudness_passes.h"
#include "processors/loudness/loudness_processor.h"

using namespace qelm;

namespace {
constexpr double kSeconds = 180;

}  // namespace

static void BM_LoudnessBalanceThenGain3Minutes(benchmark::State& state) {
  test::RenderRig rig;
  LoudnessPresets presets(rig.model);
  test::RigScans scans;
  scans.suggested = {-0.5, 6.0, 0, false};
  LoudnessProcessor loudness(rig.model, rig.status, rig.messenger, rig.transport.loudnessChain, *rig.transport.loudness,
                             presets, scans, rig.eq);
  LoudnessPasses passes(rig.model, rig.status, rig.renders, loudness);
  rig.loudnessPasses.real = &passes;
  presets.limiterList.setIndex(11);  // Rms -1 dB, peak -0.3 dB, brickwall -0.05 dB, tube
  QTemporaryDir music;
  const QString song = music.filePath("song.wav");
  test::writeWav(song, bench::track(kSeconds));
  for (auto _ : state) {
    rig.transport.loudness->loadFile(song, "load", "processing");
    rig.renders.runSequence(Processor::Loudness);
    QElapsedTimer t;
    t.start();
    while ((rig.renders.active() || rig.renders.loudnessState().sequence != AutoSequence::Off) && t.elapsed() < 120000)
      QCoreApplication::processEvents();
  }
  state.counters["realtime_x"] = benchmark::Counter(kSeconds * double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_LoudnessBalanceThenGain3Minutes)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// The pulling itself, on the benchmark's thread so its CPU time is the render's: the chain with
// its four stages, the ring-buffer steps and the meters, read and written as WAV, balance then gain.
static void BM_LoudnessChainPull3Minutes(benchmark::State& state) {
  test::RenderRig rig;
  LoudnessPresets presets(rig.model);
  test::RigScans scans;
  LoudnessProcessor loudness(rig.model, rig.status, rig.messenger, rig.transport.loudnessChain, *rig.transport.loudness,
                             presets, scans, rig.eq);
  presets.limiterList.setIndex(11);
  loudness.setGain(16384);  // +6 dB over the three stages
  loudness.setBalance(-800);
  QTemporaryDir music;
  const QString song = music.filePath("song.wav"), balanced = music.filePath("song_B.wav"),
                gained = music.filePath("song_B_L.wav");
  test::writeWav(song, bench::track(kSeconds));
  LoudnessChain& chain = rig.transport.loudnessChain;
  ChainTransport& t = *rig.transport.loudness;
  std::vector<Sample> block(kBlockFrames * 2);
  auto render = [&](const QString& in, const QString& out) {
    chain.open(in);
    rig.processing.setActivity(Processor::Loudness, ChainActivity::Rendering);
    WaveWriter writer;
    writer.setFileName(out);
    writer.open();
    for (int n; (n = chain.ring.read(block.data(), kBlockFrames)) > 0;) writer.write(block.data(), n);
    writer.stop();
    t.renderEnded();
  };
  for (auto _ : state) {
    render(song, balanced);
    render(balanced, gained);
    QCoreApplication::processEvents();  // the meters' queued refreshes
  }
  state.counters["realtime_x"] = benchmark::Counter(kSeconds * double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_LoudnessChainPull3Minutes)->Unit(benchmark::kMillisecond)->Iterations(3);

BENCHMARK_MAIN();
