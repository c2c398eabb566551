#pragma once
// The pull model of the audio engine: every component hands out blocks of 16-bit stereo frames
// (left, right interleaved) that it reads from its input and transforms.

#include <atomic>
#include <cstdint>

namespace qelm {

using Sample = std::int16_t;
constexpr int kSampleRate = 44100;
constexpr int kChannels = 2;
constexpr int kFrameBytes = 4;
constexpr int kBlockFrames = 1024;

inline Sample clipSample(float v) {
  if (v >= 32767.f) return 32767;
  if (v <= -32768.f) return -32768;
  return Sample(v < 0 ? v - 0.5f : v + 0.5f);
}

inline Sample clipSample(int v) { return Sample(v > 32767 ? 32767 : (v < -32768 ? -32768 : v)); }

class AudioSource {
 public:
  virtual ~AudioSource() = default;
  // Fills up to `frames` frames and returns how many; fewer only at the end of the stream, 0 once
  // it has ended.
  virtual int read(Sample* out, int frames) = 0;
  // Forgets buffered audio so the next read starts clean (a new file or a new run).
  virtual void reset() {}
};

// A component with one input. The input may be re-linked while the chain is idle.
class AudioStage : public AudioSource {
 public:
  void setInput(AudioSource* input) { input_.store(input); }
  AudioSource* input() const { return input_.load(); }

 protected:
  int pull(Sample* out, int frames) {
    AudioSource* in = input_.load();
    return in ? in->read(out, frames) : 0;
  }

 private:
  std::atomic<AudioSource*> input_{nullptr};
};

}  // namespace qelm
