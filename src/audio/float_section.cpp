/*
 * Scales a float block by the product of its gains, then runs the hooks on the result.
 */
#include "audio/float_section.h"

#include <algorithm>

namespace qelm {

void FloatGain::setVolume(int volume) { volume_ = std::clamp(volume, 0, 32768); }

FloatSection::FloatSection(std::initializer_list<FloatGain*> gains, std::initializer_list<FloatHook*> hooks)
    : gains_(gains), hooks_(hooks) {}

__attribute__((optimize("O3"))) void FloatSection::processFloats(float* block, int frames) {
  float g = 1;
  for (const FloatGain* gain : gains_) g *= gain->factor();
  // Unity is exact in float (16384 / 16384), so the comparison reliably skips the loop.
  if (g != 1)
    for (int i = 0; i < 2 * frames; ++i) block[i] *= g;
  for (FloatHook* hook : hooks_)
    if (hook->onBlock) hook->onBlock(block, frames);
}

}  // namespace qelm
