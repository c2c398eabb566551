#pragma once
// The pass-through components of a chain: the ring buffer and the DSP interface (hooks that see
// each block), and the PCM converter that hands on 44100 Hz / 16-bit / stereo.

#include <functional>

#include "audio/audio_source.h"

namespace qelm {

// Hands each block of up to kBlockFrames frames to a hook that may change the samples in place.
class DspInterface : public AudioStage {
 public:
  // data: interleaved stereo frames; bytes: frames × 4. Runs on the pulling thread.
  std::function<void(Sample* data, int bytes)> onBufferFilled;
  void process(Sample* block, int frames) override;
  // The audio format of the blocks: always PCM, 2 channels, 16 bits.
  static constexpr int formatTag = 1, channels = 2, bitsPerSample = 16;
};

// Counts what passes: the hook gets the byte count of each block (4096 for a full block).
class RingBuffer : public AudioStage {
 public:
  static constexpr int bufferSize() { return kBlockFrames * kFrameBytes; }
  std::function<void(int bytes)> onBufferLoad;
  void process(Sample* block, int frames) override;
};

// Converts a stream of another sample rate to 44100 Hz by linear interpolation; at 44100 Hz the
// frames pass untouched. Channel count and sample size are already stereo 16-bit.
class PcmConverter : public AudioStage {
 public:
  void setSourceRate(int rate) { rate_.store(rate > 0 ? rate : kSampleRate); }
  // Another rate hands out other frames than it reads: then the converter pulls its input itself.
  int read(Sample* out, int frames) override;
  void process(Sample*, int) override {}

 protected:
  void resetStage() override;

 private:
  std::atomic<int> rate_{kSampleRate};
  double phase_ = 0;
  Sample prev_[2] = {0, 0}, next_[2] = {0, 0};
  bool primed_ = false, ended_ = false;
  Sample in_[kBlockFrames * 2];
  int inCount_ = 0, inPos_ = 0;
};

}  // namespace qelm
