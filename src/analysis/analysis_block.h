#pragma once
// One analysis block: 8001 frames of 16-bit stereo, and the four correlation sums per analysis
// point that the block gives.

#include <array>
#include <cstdint>

#include "formats/analysis_record.h"

namespace qelm {

constexpr int kAnalysisBlockFrames = 8001;  // positions 1..8001 of a block
constexpr int kSignLength = 7501;   // sign table columns n = 0..7500
constexpr int kLastSign = kSignLength - 1;

// Samples at positions 0..8001; position 0 always holds 0.
struct AudioBlock {
  std::array<std::int16_t, kAnalysisBlockFrames + 1> left{};
  std::array<std::int16_t, kAnalysisBlockFrames + 1> right{};
};

// In-phase and quarter-period sums per analysis point 1..1000 and channel. They are exact:
// |sum| <= 7501 × 32768 < 2^31.
struct BlockSums {
  std::array<std::int32_t, kPoints + 1> iLeft{}, qLeft{}, iRight{}, qRight{};
};

}  // namespace qelm
