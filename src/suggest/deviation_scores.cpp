/*
 * Scores the distance between Source and Reference as a table of dB and percent values for Mono,
 * Left and Right. computeDeviationScores() reduces the curves to channel means, fills rows 0 to 3,
 * two of them through curveRow(), then derives row 4 as their sum and row 5 as 100 minus that sum.
 * The table is input as well as output: a cell skipped because a divisor is zero keeps its earlier
 * value, which still enters the sums.
 */
#include "suggest/deviation_scores.h"

#include <cmath>

namespace qelm {

const std::array<const char*, 6>& DeviationTable::rowCaptions() {
  static const std::array<const char*, 6> c = {"Spectral Diviation",  "Parametric Diviation", "Graphic Diviation",
                                               "Multiband Diviation", "Overall Diviation",    "Total Diviation"};
  return c;
}

const std::array<const char*, 6>& DeviationTable::measureCaptions() {
  static const std::array<const char*, 6> c = {"Mono dB", "Left dB", "Right dB", "Mono %", "Left %", "Right %"};
  return c;
}

namespace {

// The magnitude of the mean, not the mean of magnitudes: +3 and -3 cancel to 0. Entry 0 takes no
// part.
float absMean(const Row& r) {
  double s = 0;
  for (int i = 1; i <= kPoints; ++i) s += r[i];
  return float(std::fabs(s / kPoints));
}

enum { MonoDb, LeftDb, RightDb, MonoPct, LeftPct, RightPct };

// Parametric and graphic rows share their shape; only the zero test of Mono dB differs.
void curveRow(std::array<float, 6>& row, const Curve& c, float dl, float dr, float ll, float lr, bool testMono) {
  const float pl = absMean(c.left), pr = absMean(c.right);
  double mono = 0;
  for (int i = 1; i <= kPoints; ++i) mono += (c.left[i] + c.right[i]) / 2.0;
  // With testMono set, a mono mean of exactly zero leaves the old cell. Means pl 2, pr 4, dl 1, dr
  // 3 give |3 - 2| = 1.
  if (!testMono || std::fabs(mono / kPoints) != 0) row[MonoDb] = std::fabs((pl + pr) / 2 - (dl + dr) / 2);
  row[LeftDb] = std::fabs(pl - dl);
  row[RightDb] = std::fabs(pr - dr);
  if (ll != 0 && lr != 0) row[MonoPct] = std::fabs((pl / ll * 100 + pr / lr * 100) / 2);
  if (ll != 0) row[LeftPct] = pl / ll * 100;
  if (lr != 0) row[RightPct] = pr / lr * 100;
}

}  // namespace

void computeDeviationScores(const DeviationInputs& in, DeviationTable& t) {
  const float dl = absMean(in.difference->left), dr = absMean(in.difference->right);
  double sll = 0, slr = 0, slm = 0;
  for (int i = 1; i <= kPoints; ++i) {
    // Half the Reference plus the whole Source: -40 and -30 give -50, so ll becomes 50 and a dl of
    // 2 scores 4 %.
    sll += (*in.referenceLeft)[i] / 2.0 + (*in.sourceLeft)[i];
    slr += (*in.referenceRight)[i] / 2.0 + (*in.sourceRight)[i];
    slm += 1.5 * ((*in.referenceRight)[i] / 2.0 + (*in.referenceLeft)[i]);
  }
  const float ll = float(std::fabs(sll / kPoints)), lr = float(std::fabs(slr / kPoints));
  // lm is only tested against zero below; it never divides.
  const float lm = float(std::fabs(slm / kPoints));

  auto& spectral = t.value[0];
  spectral[MonoDb] = (dl + dr) / 2;
  spectral[LeftDb] = dl;
  spectral[RightDb] = dr;
  if (lm != 0 && ll != 0 && lr != 0) spectral[MonoPct] = (dl / ll * 100 + dr / lr * 100) / 2;
  if (ll != 0) spectral[LeftPct] = dl / ll * 100;
  if (lr != 0) spectral[RightPct] = dr / lr * 100;

  curveRow(t.value[1], *in.parametric, dl, dr, ll, lr, true);
  curveRow(t.value[2], *in.check, dl, dr, ll, lr, false);

  auto& multi = t.value[3];
  // Band 3 counts twice, hence the divisor 4: effects 1, 2, 3 give 2.25.
  const float x = std::fabs((in.compressorEffect[0] + in.compressorEffect[1] + 2 * in.compressorEffect[2]) / 4);
  multi[MonoDb] = multi[LeftDb] = multi[RightDb] = x;
  if (lm != 0 && ll != 0 && lr != 0) multi[MonoPct] = (x / ll * 100 + x / lr * 100) / 2;
  if (ll != 0) multi[LeftPct] = x / ll * 100;
  if (lr != 0) multi[RightPct] = x / lr * 100;

  // Needs rows 0 to 3 complete. Row 5 turns negative once the sum passes 100.
  for (int m = 0; m < 6; ++m) {
    t.value[4][m] = t.value[0][m] + t.value[1][m] + t.value[2][m] + t.value[3][m];
    t.value[5][m] = 100 - t.value[4][m];
  }
}

}  // namespace qelm
