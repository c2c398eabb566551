#pragma once
// The four limiter stages of the loudness chain, in hook order: RMS limiter, peak limiter and tube
// compressor on the compression routine of the compressor bands, then the brickwall limiter that
// hard-clips at the margin. Settings may be written from any thread and are read once per block;
// the working state and records belong to the pulling thread.

#include <array>
#include <atomic>

#include "audio/audio_source.h"
#include "audio/compression.h"

namespace qelm {

class LoudnessChain;

enum class LimiterStage { Rms = 0, Peak = 1, Tube = 2, Brickwall = 3 };

// What one block reads of the settings.
struct LimiterSettings {
  std::array<CompressionSettings, 3> compressing{};  // RMS, peak, tube
  std::array<bool, 4> enabled{};
  int margin = 32767;
};

struct BrickwallRecords {
  int largestIn[2] = {0, 0};
  int largestOut[2] = {0, 0};
  int largestExcess[2] = {0, 0};
  bool clipped[2] = {false, false};  // stays set until the control step clears it
};

class LoudnessStages {
 public:
  static constexpr float kTubeThreshold = 32765;
  struct Defaults {
    float attack, ratio, release;
  };
  // RMS limiter, peak limiter, tube compressor.
  static constexpr Defaults kDefaults[3] = {{9, 9, 50}, {3, 36, 25}, {1, 96, 12}};

  LoudnessStages();

  // Settings (both channels alike).
  void setThreshold(LimiterStage stage, float threshold);
  void setRatio(LimiterStage stage, float ratio);
  void setAttack(LimiterStage stage, float attack);
  void setEnabled(LimiterStage stage, bool on);
  void setMargin(int margin);
  // Attack, ratio and release of the three compressing stages to their defaults; their block
  // peaks are cleared before the next block.
  void restoreDefaults();
  LimiterSettings settings() const;

  // The hooks: each changes one block of interleaved stereo frames in place, on floats in sample
  // units (full scale 32768), which may exceed full scale after the gain stages.
  void process(LimiterStage stage, float* data, int frames);
  // Hands the four hooks to the chain's DSP interfaces.
  void attach(LoudnessChain& chain);

  // Records of the pulling thread.
  const std::array<CompressionState, 2>& records(LimiterStage stage) const { return state_[int(stage)]; }
  const BrickwallRecords& brickwall() const { return brickwall_; }
  // Any thread: the level records (magnitudes, block peaks, max over) are cleared before the next block.
  void requestClearLevelRecords() { clearLevels_ = true; }
  // The control step: clipped flags, and the max reductions and max overs of the RMS and peak limiters.
  void clearControlRecords();
  // Envelopes and records back to rest (while nothing pulls).
  void reset();

 private:
  struct StageSettings {
    std::atomic<float> threshold{32768}, ratio{1}, attack{10}, release{100};
  };
  void applyRequests();
  void compress(int index, const LimiterSettings& s, float* data, int frames);
  void clip(int margin, float* data, int frames);

  std::array<StageSettings, 3> settings_;
  std::array<std::atomic<bool>, 4> enabled_{};
  std::atomic<int> margin_{32767};
  std::atomic<bool> clearLevels_{false}, clearPeaks_{false};
  std::array<std::array<CompressionState, 2>, 3> state_{};
  BrickwallRecords brickwall_;
};

}  // namespace qelm
