#include "analysis/sign_table.h"

#include <cmath>
#include <numbers>

namespace qelm {

int quarterPeriodLag(double frequency, int sampleRate) { return int(std::trunc(sampleRate * 0.25 / frequency)); }

int referenceSignBySine(double twoPiBySampleRate, double frequency, int n) {
  const double v = std::sin(twoPiBySampleRate * frequency * n) * 32768.0;
  return v > 0 ? 1 : (v < 0 ? -1 : 0);
}

int referenceSign(double twoPiBySampleRate, double frequency, int n) {
  const double theta = twoPiBySampleRate * frequency * n;
  // Half periods since 0. Its rounding error stays below 1e-11 on this table, so away from a
  // crossing the parity of the half period is the sign of the sine.
  const double t = theta * std::numbers::inv_pi;
  const double whole = std::floor(t);
  const double frac = t - whole;
  if (frac < 1e-7 || frac > 1.0 - 1e-7) return referenceSignBySine(twoPiBySampleRate, frequency, n);
  return std::fmod(whole, 2.0) == 0.0 ? 1 : -1;
}

PlainSignTable::PlainSignTable(const FrequencyGrid& grid, int sampleRate)
    : signs_(std::size_t(kPoints) * kSignLength), lags_(kPoints + 1, 0) {
  const double w = 2.0 * std::numbers::pi / sampleRate;
  for (int k = 1; k <= kPoints; ++k) {
    lags_[std::size_t(k)] = quarterPeriodLag(grid[k], sampleRate);
    std::int8_t* row = signs_.data() + std::size_t(k - 1) * kSignLength;
    for (int n = 0; n < kSignLength; ++n) row[n] = std::int8_t(referenceSign(w, grid[k], n));
  }
}

CompactSignTable::CompactSignTable(const FrequencyGrid& grid, int sampleRate) : rows_(kPoints + 1) {
  const double w = 2.0 * std::numbers::pi / sampleRate;
  std::vector<std::uint16_t> groups[kGroups];
  std::vector<std::int8_t> s(kSignLength + 2);
  entries_.reserve(1u << 21);
  for (int k = 1; k <= kPoints; ++k) {
    Row& row = rows_[std::size_t(k)];
    row.lag = quarterPeriodLag(grid[k], sampleRate);
    const int lo = row.lag, hi = kLastSign;
    // s[j + 1] holds the sign at j for j = lo-1 .. hi+1, zero outside lo..hi.
    for (int j = lo - 1; j <= hi + 1; ++j) s[std::size_t(j + 1)] = (j >= lo && j <= hi) ? std::int8_t(referenceSign(w, grid[k], j)) : 0;
    for (auto& g : groups) g.clear();
    for (int j = lo - 1; j <= hi; ++j) {
      const int c = s[std::size_t(j + 1)] - s[std::size_t(j + 2)];
      const auto index = std::uint16_t(j + 1);
      switch (c) {
        case 2: groups[Plus2].push_back(index); break;
        case -2: groups[Minus2].push_back(index); break;
        case 1: groups[Plus1].push_back(index); break;
        case -1: groups[Minus1].push_back(index); break;
        default: break;
      }
    }
    for (int g = 0; g < kGroups; ++g) {
      row.start[g] = std::uint32_t(entries_.size());
      entries_.insert(entries_.end(), groups[g].begin(), groups[g].end());
    }
    row.start[kGroups] = std::uint32_t(entries_.size());
  }
  entries_.shrink_to_fit();
}

std::size_t CompactSignTable::bytes() const { return entries_.capacity() * sizeof(std::uint16_t) + rows_.capacity() * sizeof(Row); }

}  // namespace qelm
