#pragma once
// Sums, sums of squares and peak magnitudes of interleaved stereo 16-bit frames, per channel.
// Integers hold them exactly (a square is at most 2^30, so 2^23 frames stay far below 2^53 and
// convert to doubles without rounding), which lets the loop vectorise.

#include <cstdint>

#include "audio/audio_source.h"

namespace qelm {

struct StereoStats {
  std::int64_t sum[2] = {0, 0};
  std::int64_t squares[2] = {0, 0};
  int peak[2] = {0, 0};
};

StereoStats stereoStats(const Sample* frames, std::int64_t count);

}  // namespace qelm
