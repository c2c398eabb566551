#pragma once
// The compressor's processing side: the band routine in the hook of each band, the automatic gain
// control step about once per second of audio, the display step, and the end-of-run check that
// keeps the hunting result. It runs where the chain is pulled (the render thread, or the sound
// card's pull); it owns the band records and the AGC counters, reads the shared settings once per
// block, writes thresholds, and tells the window side what it measured through a readout that the
// window side takes at its refresh.

#include <QString>
#include <array>
#include <atomic>
#include <functional>

#include "processors/chain_transport.h"
#include "processors/chains.h"
#include "processors/compressor/compressor_state.h"
#include "audio/compression.h"
#include "audio/triple_buffer.h"

namespace qelm {

class HuntRepeatLimit;

// What the AGC shows in a channel's and a band's status column.
enum class AgcStatus : std::uint8_t { None, Hunting, OkPlus, OkMinus };
QString agcStatusText(AgcStatus s);

// The done-step indicator.
enum class DoneStep : std::uint8_t { Dark, Green, Olive };

struct AgcTolerances {
  float ok, notOk, offTarget, lock;
  static AgcTolerances of(HuntingMode mode);
};

// AGC counters of one band and channel.
struct AgcChannel {
  float sum = 0;
  int count = 0;
  float average = 0;  // dB
  float overall = 0;  // most negative max reduction since the records were cleared
  int onTarget = 0;   // 1..60 once hunting has run
  int offTarget = 0, snapshot = 0;
  int lockCount = 0;
  float lockAverage = 0;
  int okCount = 0, notOkCount = 0;
  bool okLit = false, onTargetLit = false;
  AgcStatus status = AgcStatus::None;
};

struct CompressorChannelReadout {
  float threshold = 32768, keptThreshold = 32768;
  float maxReduction = 0, overall = 0, average = 0, blockReduction = 0;
  bool okLit = false, onTargetLit = false, compression = true, band = true;
  bool quiet = true;  // no block of the run so far peaked at -80 dBFS or above
  AgcStatus status = AgcStatus::None;
};

// What the window side shows; a whole copy is handed over at each publish.
struct CompressorReadout {
  std::array<std::array<CompressorChannelReadout, 2>, kCompressorEntries> bands{};
  std::array<AgcStatus, kCompressorEntries> bandStatus{};
  int activeBands = 1;
  HuntingMode mode = HuntingMode::Record;
  AgcTolerances tolerances{};
  int onTargetSeconds = 0, requiredSeconds = 0;
  std::array<bool, 2> allOk{};
  DoneStep doneStep = DoneStep::Dark;
  bool agcDone = false;
  int repeatCount = 0, repeatLimit = 0;
  int inputLevel = 0;
  unsigned steps = 0;  // control steps so far: the grid's numbers are redrawn every sixth
  int progress = 0;    // per cent of the file
  bool gauges = true;  // the band gauges are drawn
};

class CompressorProcessing {
 public:
  static constexpr int kHuntingStartThreshold = 5702;
  static constexpr int kOverflowFaderStep = 2968;
  static constexpr float kThresholdMin = -59998, kThresholdMax = 32766;

  CompressorProcessing(CompressorShared& shared, CompressorChain& chain, ChainTransport& transport,
                       const HuntRepeatLimit& repeat);

  // Processing side. The band routine on one block of `count` bands from `firstBand` on (1-based),
  // all at once; applyRequests() runs before the bands of every block.
  void bandHook(int firstBand, Sample* const* bands, int count, int frames);
  void bandHook(int band, Sample* data, int bytes) { bandHook(band, &data, 1, bytes / kFrameBytes); }
  void controlStep();
  void displayStep();
  // Every block: near the end of a hunting run in automatic mastering the kept thresholds take
  // over and hunting stops.
  void eachBlock();
  // Takes what the window side asked to clear.
  void applyRequests();
  // Hands the current state to the window side.
  void publish();

  std::array<std::array<CompressionState, 2>, kCompressorEntries> records{};
  std::array<std::array<AgcChannel, 2>, kCompressorEntries> agc{};
  std::array<AgcStatus, kCompressorEntries> bandStatus{};
  int onTargetSeconds = 0, doneCount = 0, notDoneCount = 0, repeatCount = 0;
  bool agcDone = false;
  DoneStep doneStep = DoneStep::Dark;
  std::array<bool, 2> allOk{};
  unsigned steps = 0;

  TripleBuffer<CompressorReadout> readout;

  // Options the step reads, kept in step with their check boxes by the window side.
  std::atomic<bool> repeatRewind{true}, autoLowerGain{true}, overflowRewind{true}, saveProcessorTime{true};
  std::function<bool()> automaticMastering;
  // Raised on the processing side; the window side queues what touches the window.
  std::function<void()> published;
  std::function<void(const char*)> report;  // a status line (a literal)
  std::function<void()> eqChartStep;
  std::function<void()> keptThresholdsApplied;

  // Copies the kept thresholds into the thresholds of the active bands.
  void copyKeptThresholds();
  // Hunting mode off where the processing side runs (the end-of-run check).
  void huntingOff();
  void takeStartValues(bool left, bool right);

 private:
  void controlBand(int band, const AgcTolerances& tol, int position, bool hunting);
  void overflowStep(bool hunting);

  CompressorShared& shared_;
  CompressorChain& chain_;
  ChainTransport& transport_;
  const HuntRepeatLimit& repeat_;
  std::array<std::array<float, 2>, kCompressorEntries> lastMaxReduction_{};
};

}  // namespace qelm
