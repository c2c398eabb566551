#pragma once
// Frames from memory as the head of a test chain, and a helper that drains a chain.

#include <algorithm>

#include "audio/audio_source.h"
#include "support/test_support.h"

namespace qelm::test {

class MemorySource : public AudioSource {
 public:
  explicit MemorySource(Frames frames) : frames_(std::move(frames)) {}
  int read(Sample* out, int count) override {
    const int left = int(frames_.size() / 2 - pos_);
    const int n = std::min(count, left);
    std::copy(frames_.begin() + long(2 * pos_), frames_.begin() + long(2 * (pos_ + n)), out);
    pos_ += std::size_t(n);
    return n;
  }
  void reset() override { pos_ = 0; }
  void seek(std::size_t frame) { pos_ = std::min(frame, frames_.size() / 2); }

 private:
  Frames frames_;
  std::size_t pos_ = 0;
};

inline Frames drain(AudioSource& source, int block = 1000) {
  Frames out;
  std::vector<Sample> buf(std::size_t(block) * 2);
  for (;;) {
    const int n = source.read(buf.data(), block);
    out.insert(out.end(), buf.begin(), buf.begin() + 2 * n);
    if (n < block) break;
  }
  return out;
}

// RMS of one channel over [from, to) frames.
inline double channelRms(const Frames& f, int channel, std::size_t from, std::size_t to) {
  double s = 0;
  for (std::size_t i = from; i < to; ++i) s += double(f[2 * i + channel]) * f[2 * i + channel];
  return std::sqrt(s / double(to - from));
}

}  // namespace qelm::test
