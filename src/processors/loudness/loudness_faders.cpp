/*
 * Turns fader positions into levels and back with one formula, `20 × ln(x) / 2.302`; its inverse
 * gives a first guess, which exact comparisons then correct.
 */
#include "processors/loudness/loudness_faders.h"

#include <algorithm>
#include <cmath>

#include "core/numbers.h"

namespace qelm::loudness {

namespace {
double levelOf(long long position, int offset) { return 20.0 * std::log((position + offset) / 16384.0) / 2.302; }
}  // namespace

double gainLevel(int position) { return levelOf(position, 16384); }

double balanceLevel(int position) { return levelOf(16384 - std::abs(position), 0); }

std::optional<int> largestBelow(double level, int lo, int hi, int offset) {
  // Negated so that a NaN level also ends here, like one at or below the lowest position's level.
  if (!(levelOf(lo, offset) < level)) return std::nullopt;
  if (levelOf(hi, offset) < level) return hi;
  // The level rises with the position: start at the inverse and settle on the exact boundary.
  const double inverse = 16384.0 * std::exp(level * 2.302 / 20.0) - offset;
  // Level 0 with offset 16384 has the inverse 0 and gives -1, as the result must lie strictly
  // below.
  long long p = std::clamp<long long>(static_cast<long long>(std::ceil(inverse)) - 1, lo, hi);
  while (p < hi && levelOf(p + 1, offset) < level) ++p;
  while (p > lo && !(levelOf(p, offset) < level)) --p;
  return int(p);
}

int stagePosition(int faderPosition, int previous) {
  return largestBelow(gainLevel(faderPosition) / 3.0, kGainSearchMin, kGainMax, 16384).value_or(previous);
}

int gainPosition(double target, int previous) {
  return largestBelow(target, kGainSearchMin, kGainMax, 16384).value_or(previous);
}

// A b of -6 finds p* = 8212 and returns 8172; +6 returns -8172.
int balancePosition(double b, int& previousV) {
  // Only positive positions can lie below -|b|: the attenuation is 16384 - p*.
  if (const auto p = largestBelow(-std::abs(b), 1, 16382, 0)) previousV = 16384 - *p;
  // The search has still run for zero and left `previousV` at 2.
  if (b == 0) return 0;
  return b < 0 ? previousV : -previousV;
}

QString gainText(int position) { return fmt("%2.1f", gainLevel(position)); }

QString balanceText(int position) {
  if (position == 0) return "0.0";
  const double level = balanceLevel(position);
  return fmt("%2.1f", position > 0 ? -level : level);
}

}  // namespace qelm::loudness
