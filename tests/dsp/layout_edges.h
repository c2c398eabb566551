#pragma once
// The crossover table XO[1..11] of a compressor layout entry: its n + 1 edges, then 20 kHz.

#include <array>

#include "suggest/compressor_layout.h"

namespace qelm::test {

inline std::array<double, 12> layoutEdges(int entry) {
  const CompressorLayoutDef& d = compressorLayoutTable()[std::size_t(entry)];
  std::array<double, 12> xo{};
  xo.fill(20000);
  for (int m = 1; m <= d.bands + 1; ++m) xo[std::size_t(m)] = d.crossovers[std::size_t(m - 1)];
  return xo;
}

}  // namespace qelm::test
