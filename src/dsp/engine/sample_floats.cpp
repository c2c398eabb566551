/*
 * Plain per-element loops, built for AVX2 and for the baseline CPU through the target clones.
 */
#include "dsp/engine/sample_floats.h"

#include <algorithm>
#include <cmath>

#include "core/target_clones.h"

namespace qelm {

QELM_TARGET_CLONES("avx2", "default")
__attribute__((optimize("O3"))) void samplesToFloats(const Sample* in, float* out, int n) {
  for (int i = 0; i < n; ++i) out[i] = float(in[i]);
}

QELM_TARGET_CLONES("avx2", "default")
__attribute__((optimize("O3"))) void floatsToSamples(const float* in, Sample* out, int n) {
  for (int i = 0; i < n; ++i) {
    // Clipping first keeps the int conversion in range: 32767 + 0.5 truncates back to 32767, and
    // -2.5 becomes -3.
    const float v = std::min(std::max(in[i], -32768.f), 32767.f);
    out[i] = Sample(int(v + std::copysign(0.5f, v)));  // halves away from zero, then truncated
  }
}

}  // namespace qelm
