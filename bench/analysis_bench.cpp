// Analysis of a generated 3-minute stereo track: the block correlation alone (plain loops and fast
// path), the precise method's windowed FFT alone, and the whole AnalyseAudioFile run of each, with
// the peak memory of the process.
//
// Peak memory is the process's high-water mark, so run one method per process for clean figures:
//   bench_analysis --benchmark_filter=Fast
//   bench_analysis --benchmark_filter=Plain
// Set SONVARRA_BENCH_SECONDS for another track length.
#include <benchmark/benchmark.h>
#include <sndfile.h>
#include <sys/resource.h>

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

#include "analysis/analyser.h"
#include "analysis/analysis_spectrum.h"
#include "analysis/precise_spectrum.h"
#include "bench_track.h"
#include "core/status.h"

using namespace qelm;

namespace {

// An unset or unparsable variable converts to 0, so it falls back to 180 seconds together with
// zero and negative values; a setting of 60 gives a one-minute track.
double trackSeconds() {
  const double s = qEnvironmentVariable("SONVARRA_BENCH_SECONDS").toDouble();
  return s > 0 ? s : 180.0;
}

std::vector<std::int16_t> track() { return bench::track(trackSeconds()); }

// The function-local statics are built on the first call, folder before path because the lambda
// writes into the folder, and they last until the process ends. Later calls return the same path
// without writing the file again.
const QString& trackFile() {
  static QTemporaryDir dir;
  static const QString path = [] {
    const QString p = dir.filePath("track.wav");
    SF_INFO info{};
    info.samplerate = 44100;
    info.channels = 2;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE* f = sf_open(QFile::encodeName(p).constData(), SFM_WRITE, &info);
    const std::vector<std::int16_t> frames = track();
    // sf_write_short counts single samples, not frames, so the whole vector size is right here:
    // one second is 44100 frames but 88200 items.
    sf_write_short(f, frames.data(), sf_count_t(frames.size()));
    sf_close(f);
    return p;
  }();
  return path;
}

// The integer division drops a last partial block, so every block holds real samples from slot 1
// to slot kAnalysisBlockFrames.
std::vector<AudioBlock> trackBlocks() {
  const std::vector<std::int16_t> f = track();
  std::vector<AudioBlock> blocks(f.size() / 2 / kAnalysisBlockFrames);
  for (std::size_t b = 0; b < blocks.size(); ++b)
    for (int n = 1; n <= kAnalysisBlockFrames; ++n) {
      // Block slots count from 1 while track frames count from 0, hence n - 1. For b = 1 and n =
      // 1, i is kAnalysisBlockFrames, the first frame after block 0.
      const std::size_t i = b * kAnalysisBlockFrames + std::size_t(n - 1);
      blocks[b].left[std::size_t(n)] = f[2 * i];
      blocks[b].right[std::size_t(n)] = f[2 * i + 1];
    }
  return blocks;
}

void peakMemory(benchmark::State& state) {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  // Linux gives ru_maxrss in kilobytes, so dividing by 1024 yields megabytes.
  state.counters["peak_MB"] = double(u.ru_maxrss) / 1024.0;
}

// Blocks and grid are prepared outside the timed loop. The analysis object is built inside it, so
// each iteration starts with a fresh one and its construction is part of the figure.
void blockAnalysis(benchmark::State& state, SpectrumAnalysis::Method method) {
  const std::vector<AudioBlock> blocks = trackBlocks();
  FrequencyGrid grid;
  for (auto _ : state) {
    SpectrumAnalysis a(grid, 44100, method);
    for (std::size_t b = 0; b < blocks.size(); b += SpectrumAnalysis::kBatch) {
      const AudioBlock* ptrs[SpectrumAnalysis::kBatch];
      // The last batch may be short: if kBatch were 4, ten blocks would go in as 4, 4 and 2.
      const int count = int(std::min<std::size_t>(SpectrumAnalysis::kBatch, blocks.size() - b));
      for (int i = 0; i < count; ++i) ptrs[i] = &blocks[b + std::size_t(i)];
      a.analyse(ptrs, count);
    }
    // Using one result keeps the compiler from treating the analysis as dead work.
    benchmark::DoNotOptimize(a.leftSum(500));
  }
  state.counters["blocks"] = double(blocks.size());
  peakMemory(state);
}

void BM_PreciseSpectrum(benchmark::State& state) {
  const std::vector<std::int16_t> frames = track();
  FrequencyGrid grid;
  for (auto _ : state) {
    PreciseSpectrum p(grid, 44100);
    // In reads of 1024 frames, as the analyser feeds it.
    for (std::size_t f = 0; f < frames.size() / 2; f += 1024)
      p.add(frames.data() + 2 * f, int(std::min<std::size_t>(1024, frames.size() / 2 - f)));
    // Comes after the last add and before the levels are read.
    p.finish();
    double sum = 0;
    // Points are numbered from 1 up to and including kPoints. Both channels are read at each one,
    // so the cost of getting the levels is timed too.
    for (int k = 1; k <= kPoints; ++k) sum += p.leftLevel(k) + p.rightLevel(k);
    benchmark::DoNotOptimize(sum);
  }
  peakMemory(state);
}

// The objects are declared in dependency order, since later ones take references to earlier ones,
// and they are destroyed in reverse. All of this setup stays outside the timed loop, which repeats
// the analysis on one Analyser.
void wholeAnalysis(benchmark::State& state, SpectrumAnalysis::Method method, bool precise = false) {
  const QString file = trackFile();
  ControlModel model;
  ScriptedDialogs dialogs;
  Messenger messenger(&dialogs);
  Clock clock(0);
  Status status(model, messenger, clock);
  ProcessingState processing;
  Slots slots(model, processing);
  FrequencyGrid grid;
  AnalyzerFile analyzerFile(model, status, messenger, slots);
  ProgramFolder folder;
  CheckBox& memoryScan = model.checkBox({"memscan", "", "", ""});
  Analyser analyser(model, status, messenger, slots, grid, analyzerFile, memoryScan,
                    AnalysisSurroundings::nothingBuilt(), folder);
  analyser.batchAnalysis = true;
  analyser.method = method;
  analyser.preciseAnalysis().setChecked(precise, Notify::Silent);
  analyser.currentAudioFile = file;
  for (auto _ : state) {
    analyser.AnalyseAudioFile();
    // A failed run is reported as an error, so its time can't pass for a valid figure.
    if (analyser.lastResult != Analyser::Result::Done) state.SkipWithError("analysis failed");
  }
  state.counters["blocks"] = double(analyser.blocksAnalysed);
  peakMemory(state);
}

void BM_BlockAnalysis_Fast(benchmark::State& s) { blockAnalysis(s, SpectrumAnalysis::Method::Fast); }
void BM_BlockAnalysis_Plain(benchmark::State& s) { blockAnalysis(s, SpectrumAnalysis::Method::Plain); }
void BM_AnalyseAudioFile_Fast(benchmark::State& s) { wholeAnalysis(s, SpectrumAnalysis::Method::Fast); }
void BM_AnalyseAudioFile_Plain(benchmark::State& s) { wholeAnalysis(s, SpectrumAnalysis::Method::Plain); }
// Precise analysis is a separate switch on top of the method, so this run sets Fast as well.
void BM_AnalyseAudioFile_Precise(benchmark::State& s) { wholeAnalysis(s, SpectrumAnalysis::Method::Fast, true); }

BENCHMARK(BM_AnalyseAudioFile_Fast)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_AnalyseAudioFile_Precise)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_PreciseSpectrum)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_BlockAnalysis_Fast)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
// The plain loops run exactly once, so this figure is a single measurement, not an average over at
// least two seconds as above.
BENCHMARK(BM_BlockAnalysis_Plain)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_AnalyseAudioFile_Plain)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1);

}  // namespace

// Written out instead of BENCHMARK_MAIN so that the application object and the track file exist
// before a benchmark starts. Generating the file also counts towards the peak memory of every run:
// its samples alone take about 32 MB at 180 seconds.
int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  trackFile();  // generated before any figure is taken
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
