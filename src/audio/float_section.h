#pragma once
// Gain steps and hooks that work on floats inside one stage: a block is converted from 16 bits
// once on the way in and back (rounded and clipped) once on the way out, so a gain that takes the
// audio above full scale reaches the hooks with its real peaks instead of clipped ones.

#include <atomic>
#include <functional>
#include <initializer_list>
#include <vector>

#include "audio/audio_source.h"

namespace qelm {

// A gain in volume units, 0..32768 with 16384 as unity (as Volume), applied without clipping.
class FloatGain {
 public:
  static constexpr int kUnity = 16384;
  void setVolume(int volume);
  int volume() const { return volume_.load(); }
  float factor() const { return float(volume_.load()) / kUnity; }

 private:
  std::atomic<int> volume_{kUnity};
};

// A hook on the float samples of a section: interleaved stereo frames, changed in place on the
// pulling thread.
struct FloatHook {
  std::function<void(float* data, int frames)> onBlock;
};

class FloatSection : public FloatStage {
 public:
  // The gains apply first, in one product, then the hooks in the order given.
  FloatSection(std::initializer_list<FloatGain*> gains, std::initializer_list<FloatHook*> hooks);

 protected:
  void processFloats(float* block, int frames) override;

 private:
  std::vector<FloatGain*> gains_;
  std::vector<FloatHook*> hooks_;
};

}  // namespace qelm
