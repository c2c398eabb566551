/*
 * Smooths the left and right curves over a frequency window whose width follows from Q, and
 * prepares the edge entries of the point rows. Each point becomes the plain mean of the values
 * between two positions looked up in the frequency row, which is expected to rise.
 */
#include "suggest/range_smooth.h"

#include <algorithm>
#include <stdexcept>

#include "core/control.h"
#include "core/numbers.h"

namespace qelm {

void lowEndFill(Row& row) {
  for (int i = 1; i <= 5; ++i) row[i] = row[6];
}

// Run this after lowEndFill() when both are used, because entry 0 copies point 1.
void setGuards(Row& row) {
  row[0] = row[1];
  row[kPoints + 1] = row[kPoints];
}

void setGuards(Curve& curve) {
  setGuards(curve.frequency);
  setGuards(curve.left);
  setGuards(curve.right);
}

double limitQ(double q) { return std::clamp(q, 0.1, 20000.0); }

double automaticOrManualQ(const CheckBox& automatic, Edit& edit, int bandCount) {
  double q;
  if (automatic.isChecked()) {
    q = bandCount / 1.414214;
    // Only the shown text is rounded: 31 bands give 21.92 for the calculation and 22 in the edit.
    // The silent update triggers no reaction.
    edit.setText(QString::number(roundHalfEven(q)), Notify::Silent);
  } else {
    bool ok = false;
    q = edit.text().trimmed().toInt(&ok);
    if (!ok) throw std::runtime_error(("'" + edit.text() + "' is not a valid integer value").toStdString());
  }
  return limitQ(q);
}

void RangeSmooth(const Row& F, const Row& left, const Row& right, double q, Row& outLeft, Row& outRight) {
  q = limitQ(q);
  // Both positions carry over to the next point when no entry qualifies.
  int s = 0, e = 0;
  // Local rows allow an output to be the same row as an input.
  Row resultL{}, resultR{};
  for (int k = 1; k <= kPoints; ++k) {
    const double f = F[k];
    double lo = f, hi = f;
    if (q <= 19999) {
      lo = f - f / q;
      hi = f + f / q;
    }
    double best = 22050;
    for (int j = 0; j <= k + 1; ++j) {
      const double d = lo - F[j];
      // At 1000 Hz with Q = 10 the lower end is 900, so among 800 and 950 the entry at 800 wins.
      if (d > -0.001 && d < best) {
        s = j;
        best = d;
      }
    }
    best = 22050;
    for (int j = k - 1; j <= kPoints + 1; ++j) {
      const double d = hi - F[j];
      if (d > -0.001 && d < best) {
        e = j;
        best = d;
      }
    }
    if (s == e) {
      resultL[k] = left[k];
      resultR[k] = right[k];
    } else {
      double sl = 0, sr = 0;
      const int a = std::min(s, e), b = std::max(s, e);
      for (int j = a; j <= b; ++j) {
        sl += left[j];
        sr += right[j];
      }
      const int n = b - a + 1;
      resultL[k] = float(sl / n);
      resultR[k] = float(sr / n);
    }
  }
  outLeft = resultL;
  outRight = resultR;
}

Curve RangeSmooth(const Curve& in, double q) {
  Curve out;
  out.frequency = in.frequency;
  RangeSmooth(in.frequency, in.left, in.right, q, out.left, out.right);
  out.frequency[0] = 0;
  out.frequency[kPoints + 1] = 0;
  return out;
}

}  // namespace qelm
