#pragma once
// The correlation of a block with the square waves of the 1000 analysis points: for each point k
// with lag L, I = Σ s[n]·x[n] and Q = Σ s[n]·x[n - L] over n = L..7500, per channel.
//
// correlateBlockPlain runs the loops as written (the reference). FastCorrelator gives the same
// integers for up to eight blocks at once: it turns each block into running sums and adds them at
// the sign boundaries only, with all eight blocks and both channels in one 16-lane vector.

#include <cstdint>
#include <vector>

#include "analysis/analysis_block.h"
#include "analysis/sign_table.h"

namespace qelm {

void correlateBlockPlain(const PlainSignTable& table, const AudioBlock& block, BlockSums& out);

class FastCorrelator {
 public:
  static constexpr int kMaxBlocks = 8;
  explicit FastCorrelator(const CompactSignTable& table);
  // Builds the running sums of `count` (1..8) blocks; call before correlate.
  void prepare(const AudioBlock* const* blocks, int count);
  // Sums of points first..last for the prepared blocks into out[0..count-1]. Threads may run
  // disjoint point ranges at the same time.
  void correlate(int first, int last, BlockSums* out) const;
  int count() const { return count_; }

  // Lanes 0..7 hold the left channel of blocks 0..7, lanes 8..15 the right channel.
  struct alignas(64) Lanes {
    std::uint32_t v[16];
  };

 private:
  const CompactSignTable& table_;
  std::vector<Lanes> prefix_;  // index j + 1 holds the running sum up to sample j; index 0 is 0
  int count_ = 0;
};

// Adds the level of each point first..last of one block to the level sums:
// LevelDb(√(I² + Q²) / ((7499 - lag) × 32768)), at least LevelDb(0.000001).
void addBlockLevels(const BlockSums& sums, const int* lags, int first, int last, double* leftSum, double* rightSum);

}  // namespace qelm
