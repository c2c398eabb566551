/*
 * Accumulates both channels in one pass over interleaved left/right pairs; a count of zero leaves
 * every total zero.
 */
#include "audio/stereo_stats.h"

#include <algorithm>
#include <cstdlib>

#include "core/target_clones.h"

namespace qelm {

QELM_TARGET_CLONES("avx2", "default")
__attribute__((optimize("O3"))) StereoStats stereoStats(const Sample* s, std::int64_t count) {
  std::int64_t sums[2] = {0, 0}, squares[2] = {0, 0};
  int peaks[2] = {0, 0};
  for (std::int64_t f = 0; f < count; ++f) {
    const int l = s[2 * f], r = s[2 * f + 1];
    sums[0] += l, sums[1] += r;
    squares[0] += l * l, squares[1] += r * r;
    // Widened to int, -32768 has magnitude 32768, one more than a 16-bit sample could hold.
    peaks[0] = std::max(peaks[0], std::abs(l)), peaks[1] = std::max(peaks[1], std::abs(r));
  }
  StereoStats out;
  for (int c = 0; c < 2; ++c) out.sum[c] = sums[c], out.squares[c] = squares[c], out.peak[c] = peaks[c];
  return out;
}

}  // namespace qelm
