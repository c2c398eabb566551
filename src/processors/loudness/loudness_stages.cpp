/*
 * Runs the limiter stages in place on interleaved stereo floats, one block per hook call. Setters
 * store into atomics, and process() serves pending clear requests, copies the settings once and
 * hands the block to compress() or clip(), or leaves it as it came when the stage is off. Each
 * compressing stage keeps its own left and right state between blocks, while the brickwall keeps
 * only records. The clear requests are flags that the pulling thread acts on, so other threads
 * need not write to that state.
 */
#include "processors/loudness/loudness_stages.h"

#include <algorithm>
#include <cmath>

#include "processors/chains.h"

namespace qelm {

LoudnessStages::LoudnessStages() {
  for (auto& e : enabled_) e = false;
  setThreshold(LimiterStage::Tube, kTubeThreshold);
  restoreDefaults();
}

void LoudnessStages::setThreshold(LimiterStage stage, float threshold) {
  // The brickwall has no entry in settings_, which holds three stages, so its threshold becomes
  // the margin; the cast drops the fraction, 30000.9 giving 30000.
  if (stage == LimiterStage::Brickwall) return setMargin(int(threshold));
  settings_[int(stage)].threshold = threshold;
}

void LoudnessStages::setRatio(LimiterStage stage, float ratio) {
  if (stage != LimiterStage::Brickwall) settings_[int(stage)].ratio = ratio;
}

void LoudnessStages::setAttack(LimiterStage stage, float attack) {
  if (stage != LimiterStage::Brickwall) settings_[int(stage)].attack = attack;
}

void LoudnessStages::setEnabled(LimiterStage stage, bool on) { enabled_[int(stage)] = on; }

void LoudnessStages::setMargin(int margin) { margin_ = margin; }

void LoudnessStages::restoreDefaults() {
  for (int i = 0; i < 3; ++i) {
    settings_[i].attack = kDefaults[i].attack;
    settings_[i].ratio = kDefaults[i].ratio;
    settings_[i].release = kDefaults[i].release;
  }
  // Thresholds, enable switches and the margin stay as they were.
  clearPeaks_ = true;
}

// Each value is loaded separately, so a copy taken during a change may pair a new threshold with
// the old ratio.
LimiterSettings LoudnessStages::settings() const {
  LimiterSettings s;
  for (int i = 0; i < 3; ++i)
    s.compressing[i] = {settings_[i].threshold.load(), settings_[i].ratio.load(), settings_[i].attack.load(),
                        settings_[i].release.load()};
  for (int i = 0; i < 4; ++i) s.enabled[i] = enabled_[i].load();
  s.margin = margin_.load();
  return s;
}

void LoudnessStages::applyRequests() {
  const bool levels = clearLevels_.exchange(false);
  // With a level request pending, the exchange on the right is not evaluated, so a peak request
  // stays set for the next call.
  if (levels || clearPeaks_.exchange(false))
    for (auto& stage : state_)
      for (CompressionState& c : stage) {
        if (levels)
          c.clearLevels();
        else
          c.peakIn = c.peakOut = 0;
      }
  if (levels) {
    for (int c = 0; c < 2; ++c) brickwall_.largestIn[c] = brickwall_.largestOut[c] = brickwall_.largestExcess[c] = 0;
  }
}

void LoudnessStages::process(LimiterStage stage, float* data, int frames) {
  // Comes before the enable test, so requests are served for all stages even when this one is off.
  applyRequests();
  const LimiterSettings s = settings();
  if (!s.enabled[int(stage)]) return;
  if (stage == LimiterStage::Brickwall)
    clip(s.margin, data, frames);
  else
    compress(int(stage), s, data, frames);
}

void LoudnessStages::compress(int index, const LimiterSettings& s, float* data, int frames) {
  // Left and right always run with the same settings; the block peaks start at -32767.
  const std::array<CompressionSettings, 2> both = {s.compressing[index], s.compressing[index]};
  compressBlock(data, frames, both, state_[index], CompressionOptions{false, -32767});
}

__attribute__((optimize("O3"))) void LoudnessStages::clip(int margin, float* data, int frames) {
  // Clamping to ±margin is the clip; an excess above 0 marks the channel clipped. The records are
  // in whole sample units, and may exceed full scale on the way in.
  const float hi = float(margin);
  float in[2] = {0, 0}, out[2] = {0, 0}, excess[2] = {0, 0};
  for (int i = 0; i < frames; ++i)
    for (int c = 0; c < 2; ++c) {
      float& v = data[2 * i + c];
      const float a = std::fabs(v);
      in[c] = std::max(in[c], a);
      excess[c] = std::max(excess[c], a - hi);
      // std::clamp needs -hi not above hi, so the margin must not be negative. With margin 30000,
      // a sample of -30500.4 becomes -30000 and records 30500 in, 30000 out and an excess of 501.
      v = std::clamp(v, -hi, hi);
      out[c] = std::max(out[c], std::fabs(v));
    }
  BrickwallRecords& r = brickwall_;
  for (int c = 0; c < 2; ++c) {
    r.largestIn[c] = int(std::lround(in[c]));
    r.largestOut[c] = int(std::lround(out[c]));
    // Rounded up so that an excess of 0.2 still shows as 1.
    r.largestExcess[c] = int(std::ceil(excess[c]));
    if (excess[c] > 0) r.clipped[c] = true;
  }
}

void LoudnessStages::clearControlRecords() {
  brickwall_.clipped[0] = brickwall_.clipped[1] = false;
  for (int i : {int(LimiterStage::Rms), int(LimiterStage::Peak)})
    for (CompressionState& c : state_[i]) c.maxReduction = c.maxOver = 0;
}

void LoudnessStages::reset() {
  for (auto& stage : state_)
    for (CompressionState& c : stage) c = CompressionState{};
  brickwall_ = BrickwallRecords{};
  clearLevels_ = clearPeaks_ = false;
}

void LoudnessStages::attach(LoudnessChain& chain) {
  const std::pair<FloatHook*, LimiterStage> hooks[] = {{&chain.rmsLimiterHook, LimiterStage::Rms},
                                                          {&chain.peakLimiterHook, LimiterStage::Peak},
                                                          {&chain.tubeCompressorHook, LimiterStage::Tube},
                                                          {&chain.brickwallHook, LimiterStage::Brickwall}};
  // The hooks keep a pointer to this object, so it must stay in place for as long as they can run.
  for (const auto& [hook, stage] : hooks)
    hook->onBlock = [this, stage = stage](float* data, int frames) { process(stage, data, frames); };
}

}  // namespace qelm
