/*
 * Calls the hooks of two pass-through stages and resamples by linear interpolation. For a rate
 * other than 44100 Hz, PcmConverter::read() keeps its position between the source frames prev_ and
 * next_ from call to call, so the output runs on smoothly across blocks.
 */
#include "audio/pass_through.h"

#include <algorithm>

namespace qelm {

void DspInterface::process(Sample* block, int frames) {
  if (onBufferFilled) onBufferFilled(block, frames * kFrameBytes);
}

void RingBuffer::process(Sample*, int frames) {
  if (onBufferLoad) onBufferLoad(frames * kFrameBytes);
}

void PcmConverter::resetStage() {
  phase_ = 0;
  primed_ = ended_ = false;
  inCount_ = inPos_ = 0;
}

int PcmConverter::read(Sample* out, int frames) {
  const int rate = rate_.load();
  if (rate == kSampleRate) return AudioStage::read(out, frames);
  auto nextFrame = [this](Sample* f) {
    if (inPos_ >= inCount_) {
      inCount_ = pull(in_, kBlockFrames);
      inPos_ = 0;
      if (inCount_ == 0) return false;
    }
    f[0] = in_[2 * inPos_];
    f[1] = in_[2 * inPos_ + 1];
    ++inPos_;
    return true;
  };
  if (!primed_) {
    primed_ = true;
    if (!nextFrame(prev_) || !nextFrame(next_)) ended_ = true;
  }
  // Source frames per output frame: 0.5 at 22050 Hz, 2 at 88200 Hz.
  const double step = double(rate) / kSampleRate;
  int produced = 0;
  while (produced < frames && !ended_) {
    for (int c = 0; c < 2; ++c) out[2 * produced + c] = clipSample(float(prev_[c] + (next_[c] - prev_[c]) * phase_));
    ++produced;
    phase_ += step;
    // A loop, since a step above 1 can pass several source frames at once.
    while (phase_ >= 1.0 && !ended_) {
      phase_ -= 1.0;
      prev_[0] = next_[0];
      prev_[1] = next_[1];
      if (!nextFrame(next_)) ended_ = true;
    }
  }
  return produced;
}

}  // namespace qelm
