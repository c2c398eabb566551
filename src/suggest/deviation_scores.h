#pragma once
// The effectiveness table: how far the Source is from the Reference in four ways.

#include "suggest/range_smooth.h"

#include <array>

namespace qelm {

// Rows: Spectral, Parametric, Graphic, Multiband, Overall, Total. Measures: Mono dB, Left dB,
// Right dB, Mono %, Left %, Right %. A value whose condition fails keeps its previous value.
struct DeviationTable {
  static const std::array<const char*, 6>& rowCaptions();
  static const std::array<const char*, 6>& measureCaptions();
  std::array<std::array<float, 6>, 6> value{};
};

struct DeviationInputs {
  const Curve* difference;
  const Curve* parametric;
  const Curve* check;
  const Row* sourceLeft;
  const Row* sourceRight;
  const Row* referenceLeft;
  const Row* referenceRight;
  std::array<float, 3> compressorEffect{};  // "L Eff" of compressor bands 1..3
};

void computeDeviationScores(const DeviationInputs& in, DeviationTable& table);

}  // namespace qelm
