/*
 * Holds the limiter settings as separate atomics and applies them to interleaved stereo blocks in
 * place. The hooks installed by attach() call process(), which first carries out pending clear
 * requests, then copies the settings and either compresses with the stage's own state or clips at
 * the margin. Setters and clear requests only write atomics, so control code may call them while
 * audio runs. The plain records in state_ and brickwall_ have no such protection, which is why
 * reset() needs the pulling to be at rest.
 */
#include "dsp/loudness_stages.h"

#include <algorithm>
#include <cstring>

#include "dsp/chains.h"

namespace qelm {

LoudnessStages::LoudnessStages() {
  for (auto& e : enabled_) e = false;
  setThreshold(LimiterStage::Tube, kTubeThreshold);
  restoreDefaults();
}

// settings_ has three entries and the brickwall's index is 3, so its threshold goes to the margin
// instead, with the fraction cut off: 29204.6 becomes 29204.
void LoudnessStages::setThreshold(LimiterStage stage, float threshold) {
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

// Thresholds, switches and the margin keep their values. The block peaks are only flagged here,
// because the records belong to the pulling thread.
void LoudnessStages::restoreDefaults() {
  for (int i = 0; i < 3; ++i) {
    settings_[i].attack = kDefaults[i].attack;
    settings_[i].ratio = kDefaults[i].ratio;
    settings_[i].release = kDefaults[i].release;
  }
  clearPeaks_ = true;
}

LimiterSettings LoudnessStages::settings() const {
  LimiterSettings s;
  for (int i = 0; i < 3; ++i)
    s.compressing[i] = {settings_[i].threshold.load(), settings_[i].ratio.load(), settings_[i].attack.load(),
                        settings_[i].release.load()};
  for (int i = 0; i < 4; ++i) s.enabled[i] = enabled_[i].load();
  s.margin = margin_.load();
  return s;
}

// Called by process() even for a stage that is off, and clears the records of all stages at once,
// so the first hook to run answers the request. exchange() reads and drops the flag in one step; a
// request made just afterwards waits for the next call.
void LoudnessStages::applyRequests() {
  const bool levels = clearLevels_.exchange(false);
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

void LoudnessStages::process(LimiterStage stage, Sample* data, int frames) {
  applyRequests();
  const LimiterSettings s = settings();
  if (!s.enabled[int(stage)]) return;
  if (stage == LimiterStage::Brickwall)
    clip(s.margin, data, frames);
  else
    compress(int(stage), s, data, frames);
}

void LoudnessStages::compress(int index, const LimiterSettings& s, Sample* data, int frames) {
  // Left and right always run with the same settings; the block peaks start at -32767.
  const std::array<CompressionSettings, 2> both = {s.compressing[index], s.compressing[index]};
  compressBlock(data, frames, both, state_[index], CompressionOptions{false, -32767});
}

void LoudnessStages::clip(int margin, Sample* data, int frames) {
  // Eight samples (four frames) at a time, even lanes left and odd lanes right; clamping to
  // ±margin is the clip, and an excess above 0 marks the channel clipped.
  using Samples = std::int16_t __attribute__((vector_size(16)));
  using Wide = std::int32_t __attribute__((vector_size(32)));
  const Wide hi = Wide{} + margin, lo = Wide{} - margin;
  Wide in{}, out{}, excess{};
  const int samples = 2 * frames;
  int i = 0;
  for (; i + 8 <= samples; i += 8) {
    Samples raw;
    std::memcpy(&raw, data + i, sizeof raw);
    // Widened to 32 bits before the sign changes, since 32768 does not fit in 16 bits. With margin
    // 30000, a sample of -32768 gives a magnitude of 32768, an excess of 2768 and an output of
    // -30000.
    const Wide x = __builtin_convertvector(raw, Wide);
    const Wide a = x < 0 ? -x : x;
    in = a > in ? a : in;
    excess = a - hi > excess ? a - hi : excess;
    Wide y = x > hi ? hi : x;
    y = y < lo ? lo : y;
    const Wide b = y < 0 ? -y : y;
    out = b > out ? b : out;
    const Samples clipped = __builtin_convertvector(y, Samples);
    std::memcpy(data + i, &clipped, sizeof clipped);
  }
  BrickwallRecords& r = brickwall_;
  // The maxima describe the latest block only; the clipped flags are left standing.
  for (int c = 0; c < 2; ++c) r.largestIn[c] = r.largestOut[c] = r.largestExcess[c] = 0;
  for (int lane = 0; lane < 8; ++lane) {
    const int c = lane % 2;
    r.largestIn[c] = std::max(r.largestIn[c], int(in[lane]));
    r.largestOut[c] = std::max(r.largestOut[c], int(out[lane]));
    r.largestExcess[c] = std::max(r.largestExcess[c], int(excess[lane]));
  }
  // The rest of fewer than eight samples: six frames are 12 samples, 8 done above and 4 here. i
  // starts even, so i % 2 is still the channel.
  for (; i < samples; ++i) {
    const int c = i % 2;
    const int v = data[i];
    const int a = v < 0 ? -v : v;
    r.largestIn[c] = std::max(r.largestIn[c], a);
    r.largestExcess[c] = std::max(r.largestExcess[c], a - margin);
    const int y = std::clamp(v, -margin, margin);
    data[i] = Sample(y);
    r.largestOut[c] = std::max(r.largestOut[c], y < 0 ? -y : y);
  }
  for (int c = 0; c < 2; ++c)
    if (r.largestExcess[c] > 0) r.clipped[c] = true;
}

void LoudnessStages::clearControlRecords() {
  brickwall_.clipped[0] = brickwall_.clipped[1] = false;
  for (int i : {int(LimiterStage::Rms), int(LimiterStage::Peak)})
    for (CompressionState& c : state_[i]) c.maxReduction = c.maxOver = 0;
}

// Requests still pending are dropped as well, since the fresh state has nothing to clear.
void LoudnessStages::reset() {
  for (auto& stage : state_)
    for (CompressionState& c : stage) c = CompressionState{};
  brickwall_ = BrickwallRecords{};
  clearLevels_ = clearPeaks_ = false;
}

void LoudnessStages::attach(LoudnessChain& chain) {
  const std::pair<DspInterface*, LimiterStage> hooks[] = {{&chain.rmsLimiterHook, LimiterStage::Rms},
                                                          {&chain.peakLimiterHook, LimiterStage::Peak},
                                                          {&chain.tubeCompressorHook, LimiterStage::Tube},
                                                          {&chain.brickwallHook, LimiterStage::Brickwall}};
  // The lambda copies the stage but keeps a plain pointer to this object, which must therefore
  // outlive the chain's pulling.
  for (const auto& [hook, stage] : hooks)
    hook->onBufferFilled = [this, stage = stage](Sample* data, int bytes) {
      process(stage, data, bytes / kFrameBytes);
    };
}

}  // namespace qelm
