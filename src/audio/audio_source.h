#pragma once
// The pull model of the audio engine: every component hands out blocks of 16-bit stereo frames
// (left, right interleaved) that it reads from its input and transforms.
//
// Lifecycle of a component: prepare(spec) allocates what processing needs (while idle), read()
// then allocates nothing and takes no lock, reset() clears the state without allocating (a new file,
// a new run, a seek). The one-input stages do their work in process(), on a block in place; the
// driver in AudioStage::read() pulls their input block by block, feeds them and ends the stream.

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <vector>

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

// What a component is prepared for. The engine is stereo 16-bit; the block size bounds every block
// a component processes, whatever a reader asks for at once.
struct ProcessSpec {
  int sampleRate = kSampleRate;
  int channels = kChannels;
  int maxBlockFrames = kBlockFrames;
  bool operator==(const ProcessSpec&) const = default;
};

// The block loop of the engine: asks `block(dst, want)` for blocks of at most `maxBlock` frames until
// `frames` frames are out or a block comes short, which is the end of the stream. Returns the
// frames out.
template <class Block>
int forEachBlock(Sample* out, int frames, int maxBlock, Block&& block) {
  int produced = 0;
  while (produced < frames) {
    const int want = std::min(maxBlock, frames - produced);
    const int got = block(out + 2 * produced, want);
    produced += got;
    if (got < want) break;
  }
  return produced;
}

class AudioSource {
 public:
  virtual ~AudioSource() = default;
  // Fills up to `frames` frames and returns how many; fewer only at the end of the stream, 0 once
  // it has ended.
  virtual int read(Sample* out, int frames) = 0;
  // The frames the next read() would hand out if nothing changed before it, without consuming any
  // or changing anything; fewer (none) when the source cannot tell. A caller that acts on them
  // checks them against what read() then hands out.
  virtual int peek(Sample* out, int frames) {
    (void)out;
    (void)frames;
    return 0;
  }
  // Allocates for blocks of the spec and clears the state.
  virtual void prepare(const ProcessSpec&) { reset(); }
  // Forgets buffered audio so the next read starts clean (a new file or a new run).
  virtual void reset() {}
  // Frames of input a component reads ahead of its output; it starts again after a seek.
  virtual int latency() const { return 0; }
};

// A component with one input whose work is process() on each block in place. The input may be
// re-linked while the chain is idle.
//
// The driver (read) pulls the input in blocks of at most the prepared block size and processes
// them. A stage with latency reads that many frames ahead, which it processes and drops, and after
// the input's end feeds as many silent frames, so output frame i belongs to input frame i and the
// output is as long as the input. Once such a stage's input has ended, it is not asked again until
// reset(); reset() may also be requested from another thread, to take effect at the next read.
class AudioStage : public AudioSource {
 public:
  void setInput(AudioSource* input) { input_.store(input); }
  AudioSource* input() const { return input_.load(); }

  int read(Sample* out, int frames) override;
  void prepare(const ProcessSpec& spec) final;
  void reset() final;
  void requestReset() { resetRequested_ = true; }

  // Transforms `frames` interleaved stereo frames in place (at most the prepared block size).
  virtual void process(Sample* block, int frames) = 0;

 protected:
  // The stage's own part of prepare() and reset(); prepareStage() is followed by a reset.
  virtual void prepareStage(const ProcessSpec&) {}
  virtual void resetStage() {}
  const ProcessSpec& spec() const { return spec_; }

  int pull(Sample* out, int frames) {
    AudioSource* in = input_.load();
    return in ? in->read(out, frames) : 0;
  }

 private:
  // The next block of the input, followed by the latency's silence once it has ended.
  int feed(Sample* out, int frames);

  std::atomic<AudioSource*> input_{nullptr};
  std::atomic<bool> resetRequested_{false};
  ProcessSpec spec_;
  int lead_ = 0;  // processed frames still to drop
  int tail_ = 0;  // silent frames still to feed after the input's end
  bool inputEnded_ = false;
};

// A stage that works on floats: the driver converts each block from 16-bit and back, clipping.
class FloatStage : public AudioStage {
 public:
  void process(Sample* block, int frames) final;

 protected:
  // Transforms `frames` interleaved stereo frames in place.
  virtual void processFloats(float* block, int frames) = 0;
  void prepareStage(const ProcessSpec& spec) override;

 private:
  std::vector<float> floats_;
};

}  // namespace qelm
