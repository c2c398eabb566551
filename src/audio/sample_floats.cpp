#include "audio/sample_floats.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "core/target_clones.h"

namespace qelm {

QELM_TARGET_CLONES("avx2", "default")
__attribute__((optimize("O3"))) void samplesToFloats(const Sample* in, float* out, int n) {
  for (int i = 0; i < n; ++i) out[i] = float(in[i]);
}

// Eight samples per vector (the compiler leaves clipSample()'s branches scalar): clipped, then
// half a unit away from zero added and truncated, which is clipSample()'s rounding.
QELM_TARGET_CLONES("avx2", "default")
__attribute__((optimize("O3"))) void floatsToSamples(const float* in, Sample* out, int n) {
  using Floats = float __attribute__((vector_size(32)));
  using Ints = std::int32_t __attribute__((vector_size(32)));
  using Shorts = Sample __attribute__((vector_size(16)));
  const Floats lo = Floats{} - 32768.f, hi = Floats{} + 32767.f;
  const Ints half = Ints(Floats{} + 0.5f), sign = Ints{} + std::int32_t(0x80000000u);
  int i = 0;
  for (; i + 8 <= n; i += 8) {
    Floats v;
    std::memcpy(&v, in + i, sizeof v);
    v = v < lo ? lo : v;  // std::max
    v = hi < v ? hi : v;  // std::min
    const Floats away = Floats(half | (Ints(v) & sign));
    const Shorts s = __builtin_convertvector(__builtin_convertvector(v + away, Ints), Shorts);
    std::memcpy(out + i, &s, sizeof s);
  }
  for (; i < n; ++i) out[i] = clipSample(in[i]);
}

}  // namespace qelm
