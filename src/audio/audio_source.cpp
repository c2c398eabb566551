/*
 * Drives a processing stage: read() gets input through feed(), runs process() on it in place and
 * drops the read-ahead, while lead_ and tail_ count down from the latency taken in reset().
 * FloatStage wraps that work in a conversion to floats and back.
 */
#include "audio/audio_source.h"

#include <algorithm>

#include "audio/sample_floats.h"

namespace qelm {

void AudioStage::prepare(const ProcessSpec& spec) {
  spec_ = spec;
  prepareStage(spec);
  reset();
}

void AudioStage::reset() {
  resetRequested_ = false;
  resetStage();
  // Asked after resetStage(), so a latency the stage settles there counts.
  lead_ = tail_ = latency();
  inputEnded_ = false;
}

int AudioStage::feed(Sample* out, int frames) {
  int got = 0;
  if (!inputEnded_) {
    got = pull(out, frames);
    // A stage without latency asks again: a rewind near the end lets a run read on.
    if (got < frames && latency() > 0) inputEnded_ = true;
  }
  if (inputEnded_ && got < frames && tail_ > 0) {
    const int silent = std::min(frames - got, tail_);
    std::fill(out + 2 * got, out + 2 * (got + silent), Sample(0));
    tail_ -= silent;
    got += silent;
  }
  return got;
}

int AudioStage::read(Sample* out, int frames) {
  if (resetRequested_.exchange(false)) reset();
  return forEachBlock(out, frames, spec_.maxBlockFrames, [this](Sample* block, int want) {
    int done = 0;
    while (done < want) {
      Sample* dst = block + 2 * done;
      const int asked = want - done;
      const int got = feed(dst, asked);
      if (got > 0) process(dst, got);
      // Frames of the read-ahead are processed, not handed out.
      const int drop = std::min(lead_, got);
      // With a latency of 100 and 1024 frames wanted, the first pass keeps 924, moved to the
      // front; the second feeds the missing 100.
      if (drop > 0) {
        lead_ -= drop;
        std::copy(dst + 2 * drop, dst + 2 * got, dst);
      }
      done += got - drop;
      // A short feed means the input gave out and no silence is left to add.
      if (got < asked) break;
    }
    return done;
  });
}

void FloatStage::prepareStage(const ProcessSpec& spec) { floats_.assign(std::size_t(spec.maxBlockFrames) * 2, 0.f); }

void FloatStage::process(Sample* block, int frames) {
  samplesToFloats(block, floats_.data(), 2 * frames);
  processFloats(floats_.data(), frames);
  floatsToSamples(floats_.data(), block, 2 * frames);
}

}  // namespace qelm
