/*
 * Sums the connected inputs block by block in int and clips the total to 16 bits once, at the end.
 */
#include "audio/mixer.h"

#include <algorithm>

namespace qelm {

void Mixer::setInput(int index, AudioSource* input) {
  // Other indexes are ignored. A null input empties the slot, which read() then skips.
  if (index >= 0 && index < kInputs) inputs_[std::size_t(index)].store(input);
}

void Mixer::prepare(const ProcessSpec& spec) {
  maxBlock_ = spec.maxBlockFrames;
  sum_.assign(std::size_t(maxBlock_) * 2, 0);
  block_.assign(std::size_t(maxBlock_) * 2, 0);
}

int Mixer::read(Sample* out, int frames) {
  return forEachBlock(out, frames, maxBlock_, [this](Sample* dst, int want) {
    int* sum = sum_.data();
    Sample* block = block_.data();
    std::fill(sum, sum + 2 * want, 0);
    int longest = 0;
    for (auto& slot : inputs_) {
      AudioSource* in = slot.load();
      if (!in) continue;
      const int got = in->read(block, want);
      // An input that returns fewer frames adds silence for the rest. Clipping waits for the full
      // sum, so 30000 + 30000 - 30000 comes out as 30000.
      for (int i = 0; i < 2 * got; ++i) sum[i] += block[i];
      longest = std::max(longest, got);
    }
    for (int i = 0; i < 2 * longest; ++i) dst[i] = clipSample(sum[i]);
    return longest;
  });
}

}  // namespace qelm
