/*
 * Sums its connected inputs block by block; one that returns fewer frames counts as silence for
 * the rest, and the longest decides the length.
 */
#include "dsp/engine/mixer.h"

#include <algorithm>

namespace qelm {

void Mixer::setInput(int index, AudioSource* input) {
  if (index >= 0 && index < kInputs) inputs_[std::size_t(index)].store(input);
}

int Mixer::read(Sample* out, int frames) {
  int produced = 0;
  while (produced < frames) {
    const int want = std::min(kBlockFrames, frames - produced);
    std::fill(sum_, sum_ + 2 * want, 0);
    int longest = 0;
    for (auto& slot : inputs_) {
      AudioSource* in = slot.load();
      if (!in) continue;
      const int got = in->read(block_, want);
      for (int i = 0; i < 2 * got; ++i) sum_[i] += block_[i];
      longest = std::max(longest, got);
    }
    // Clipping waits for the full sum: 20000 + 20000 - 10000 gives 30000, with no clipping on the
    // way.
    for (int i = 0; i < 2 * longest; ++i) out[2 * produced + i] = clipSample(sum_[i]);
    produced += longest;
    if (longest < want) break;
  }
  return produced;
}

}  // namespace qelm
