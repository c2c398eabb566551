#pragma once
// Sparse, readable tick marks for chart axes. Frequency axes get the 1-2-5 steps of each decade
// (20, 50, 100 ... 10k, 20k); axes whose points carry numeric labels ("1000 Hz", " 50 %") get
// ticks at round label values, placed between the points that carry them.

#include <QString>
#include <QVector>
#include <optional>

namespace qelm {

struct ChartTick {
  double at = 0;  // position on the axis
  QString label;
};

// A point label read as a number with its unit: "  5 Hz", "1 kHz" (1000, "Hz"), " 50 %".
struct LabelValue {
  double value = 0;
  QString unit;
};
std::optional<LabelValue> parseTickLabel(const QString& label);

// "20", "500", "1k", "2.5k", "20k".
QString frequencyTickText(double hz);

// The 1-2-5 steps of each decade within [lo, hi] (both > 0), at their own values.
QVector<ChartTick> decadeTicks(double lo, double hi);

// Ticks for an axis whose points are labelled: `points` holds (position, label value) in the order
// of position. Values in Hz get the decade steps, placed logarithmically between the points; other
// values round steps, placed linearly. Empty when the values do not rise with the position.
// Leading points at 0 Hz or below are left out of a frequency axis.
QVector<ChartTick> labelledTicks(QVector<QPair<double, double>> points, bool frequency);

}  // namespace qelm
