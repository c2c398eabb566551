#pragma once
// Adds up to four stereo inputs sample by sample at unity gain, clipping to the 16-bit range.
// The mix lasts as long as its longest input.

#include <array>
#include <vector>

#include "audio/audio_source.h"

namespace qelm {

class Mixer : public AudioSource {
 public:
  static constexpr int kInputs = 4;
  Mixer() { prepare(ProcessSpec{}); }
  void setInput(int index, AudioSource* input);
  AudioSource* input(int index) const { return inputs_[std::size_t(index)].load(); }
  int read(Sample* out, int frames) override;
  void prepare(const ProcessSpec& spec) override;

 private:
  std::array<std::atomic<AudioSource*>, kInputs> inputs_{};
  int maxBlock_ = kBlockFrames;
  std::vector<int> sum_;
  std::vector<Sample> block_;
};

}  // namespace qelm
