/*
 * Correlates audio blocks with a row of signs for each point k, in phase and shifted by a lag, and
 * turns each pair of sums into a level. correlateBlockPlain works sample by sample; FastCorrelator
 * handles up to eight blocks at once through prefix sums and needs prepare before correlate.
 * addBlockLevels then adds the levels to running totals per channel.
 */
#include "analysis/block_correlation.h"

#include <cmath>

#include "core/target_clones.h"

namespace qelm {

void correlateBlockPlain(const PlainSignTable& table, const AudioBlock& block, BlockSums& out) {
  const auto& L = block.left;
  const auto& R = block.right;
  for (int k = 1; k <= kPoints; ++k) {
    const int lag = table.lag(k);
    std::int64_t iL = 0, qL = 0, iR = 0, qR = 0;
    if (lag <= kLastSign) {
      // Starting at lag keeps n - lag from going below 0; a lag beyond kLastSign leaves the sums
      // at zero.
      for (int n = lag; n <= kLastSign; ++n) {
        const int s = table.sign(k, n);
        iL += s * L[std::size_t(n)];
        qL += s * L[std::size_t(n - lag)];
        iR += s * R[std::size_t(n)];
        qR += s * R[std::size_t(n - lag)];
      }
    }
    out.iLeft[std::size_t(k)] = std::int32_t(iL);
    out.qLeft[std::size_t(k)] = std::int32_t(qL);
    out.iRight[std::size_t(k)] = std::int32_t(iR);
    out.qRight[std::size_t(k)] = std::int32_t(qR);
  }
}

FastCorrelator::FastCorrelator(const CompactSignTable& table) : table_(table), prefix_(kSignLength + 1) {}

// prefix_[n] holds the sum of samples 0..n-1, left channels in lanes 0..7 and right ones in 8..15,
// so count must not exceed 8.
void FastCorrelator::prepare(const AudioBlock* const* blocks, int count) {
  count_ = count;
  Lanes run{};
  prefix_[0] = run;
  for (int n = 0; n < kSignLength; ++n) {
    for (int b = 0; b < count; ++b) {
      run.v[b] += std::uint32_t(std::int32_t(blocks[b]->left[std::size_t(n)]));
      run.v[8 + b] += std::uint32_t(std::int32_t(blocks[b]->right[std::size_t(n)]));
    }
    prefix_[std::size_t(n) + 1] = run;
  }
}

namespace {

// Unsigned lanes: partial sums may wrap, the final sums fit in 32 bits and come out exact.
typedef std::uint32_t V16 __attribute__((vector_size(64), may_alias));

// Needs prefix sums only where the sign changes and at the ends: samples 3, 5, 2 with signs +, +,
// - have prefixes 0, 3, 8, 10, and 2*8 - 0 - 10 gives 6, as 3 + 5 - 2 does.
QELM_TARGET_CLONES("avx512f", "avx2", "default")
void correlateRows(const CompactSignTable& table, const FastCorrelator::Lanes* prefix, int first, int last, int count,
                   BlockSums* out) {
  const V16* P = reinterpret_cast<const V16*>(prefix);
  for (int k = first; k <= last; ++k) {
    const int lag = table.lag(k);
    V16 twice[2] = {}, once[2] = {};  // [0]: in-phase, [1]: quarter period
    V16 ia = {}, ib = {}, qa = {}, qb = {};
    for (int g = 0; g < CompactSignTable::kGroups; ++g) {
      const std::uint16_t* e = table.begin(k, g);
      const std::uint16_t* end = table.end(k, g);
      ia = ib = qa = qb = V16{};
      for (; e + 1 < end; e += 2) {
        ia += P[e[0]];
        // Moving the index back by lag shifts the whole range, so entries of row k must be at
        // least lag.
        qa += P[e[0] - lag];
        ib += P[e[1]];
        qb += P[e[1] - lag];
      }
      if (e < end) {
        ia += P[e[0]];
        qa += P[e[0] - lag];
      }
      const V16 i = ia + ib, q = qa + qb;
      switch (g) {
        case CompactSignTable::Plus2:
          twice[0] += i, twice[1] += q;
          break;
        case CompactSignTable::Minus2:
          twice[0] -= i, twice[1] -= q;
          break;
        case CompactSignTable::Plus1:
          once[0] += i, once[1] += q;
          break;
        default:
          once[0] -= i, once[1] -= q;
          break;
      }
    }
    const V16 I = twice[0] + twice[0] + once[0];
    const V16 Q = twice[1] + twice[1] + once[1];
    for (int b = 0; b < count; ++b) {
      BlockSums& o = out[b];
      o.iLeft[std::size_t(k)] = std::int32_t(I[b]);
      o.qLeft[std::size_t(k)] = std::int32_t(Q[b]);
      o.iRight[std::size_t(k)] = std::int32_t(I[8 + b]);
      o.qRight[std::size_t(k)] = std::int32_t(Q[8 + b]);
    }
  }
}

double pointLevel(std::int32_t i, std::int32_t q, double norm) {
  const double a = i / norm, b = q / norm;
  double m = std::sqrt(a * a + b * b);
  // Silence gives m = 0, which is raised to this floor before the level is taken.
  if (m > -0.000001 && m < 0.000001) m = 0.000001;
  return LevelDb(m);
}

}  // namespace

void FastCorrelator::correlate(int first, int last, BlockSums* out) const {
  correlateRows(table_, prefix_.data(), first, last, count_, out);
}

// Adds to the sums, so they need a starting value. A lag of 7499 would make norm zero. With lag
// 499, norm is 7000 * 32768; i at half of that and q = 0 give m = 0.5.
void addBlockLevels(const BlockSums& s, const int* lags, int first, int last, double* leftSum, double* rightSum) {
  for (int k = first; k <= last; ++k) {
    const auto i = std::size_t(k);
    const double norm = (7499.0 - lags[k]) * 32768.0;
    leftSum[k] += pointLevel(s.iLeft[i], s.qLeft[i], norm);
    rightSum[k] += pointLevel(s.iRight[i], s.qRight[i], norm);
  }
}

}  // namespace qelm
