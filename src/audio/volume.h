#pragma once
// Volume with panning. Volume 0..32768 with 16384 as unity gain; panning -16384 (left only) ..
// +16384 (right only). Settings are atomics: a change from the window applies at the next block.

#include "audio/audio_source.h"

namespace qelm {

class Volume : public AudioStage {
 public:
  static constexpr int kUnity = 16384;

  void setVolume(int volume);
  void setPanning(int panning);
  int volume() const { return volume_.load(); }
  int panning() const { return panning_.load(); }

  // The gain of each channel in volume units (16384 = unity).
  static void channelGains(int volume, int panning, int& left, int& right);
  // Multiplies interleaved stereo frames in place by the channel gains.
  static void apply(Sample* frames, int count, int volume, int panning);

  void process(Sample* block, int frames) override;
  // The input's peek with the current gains.
  int peek(Sample* out, int frames) override;

 private:
  std::atomic<int> volume_{kUnity};
  std::atomic<int> panning_{0};
};

}  // namespace qelm
