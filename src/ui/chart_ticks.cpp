#include "ui/chart_ticks.h"

#include <QRegularExpression>
#include <algorithm>
#include <cmath>

namespace qelm {

std::optional<LabelValue> parseTickLabel(const QString& label) {
  static const QRegularExpression re(R"(^\s*(-?\d+(?:\.\d+)?)\s*([A-Za-z%]*)\s*$)");
  const auto m = re.match(label);
  if (!m.hasMatch()) return std::nullopt;
  LabelValue v{m.captured(1).toDouble(), m.captured(2)};
  if (v.unit == "kHz") {
    v.value *= 1000;
    v.unit = "Hz";
  }
  return v;
}

QString frequencyTickText(double hz) {
  if (hz >= 1000) return QString::number(hz / 1000, 'g', 3) + "k";
  return QString::number(hz, 'g', 3);
}

QVector<ChartTick> decadeTicks(double lo, double hi) {
  QVector<ChartTick> ticks;
  if (!(lo > 0) || !(hi >= lo)) return ticks;
  for (double decade = std::pow(10.0, std::floor(std::log10(lo))); decade <= hi; decade *= 10)
    for (double step : {1.0, 2.0, 5.0}) {
      const double f = decade * step;
      // A little tolerance: a range of 20..20000 holds both ends.
      if (f >= lo * (1 - 1e-9) && f <= hi * (1 + 1e-9)) ticks.append({f, frequencyTickText(f)});
    }
  return ticks;
}

namespace {

// A step of 1, 2 or 5 times a power of ten that cuts `range` into at most `most` parts.
double roundStep(double range, int most) {
  const double raw = range / most;
  const double power = std::pow(10.0, std::floor(std::log10(raw)));
  for (double m : {1.0, 2.0, 5.0, 10.0})
    if (m * power >= raw) return m * power;
  return 10 * power;
}

}  // namespace

QVector<ChartTick> labelledTicks(QVector<QPair<double, double>> points, bool frequency) {
  QVector<ChartTick> ticks;
  // A frequency axis starts at the first point above 0 Hz (a curve may begin with a 0 Hz entry).
  if (frequency)
    while (!points.isEmpty() && !(points.front().second > 0)) points.removeFirst();
  if (points.size() < 2) return ticks;
  for (int i = 1; i < points.size(); ++i)
    if (points[i].second < points[i - 1].second || points[i].first < points[i - 1].first) return ticks;
  const double lo = points.front().second, hi = points.back().second;
  if (!(hi > lo) || (frequency && !(lo > 0))) return ticks;

  QVector<ChartTick> wanted;
  if (frequency) {
    wanted = decadeTicks(std::max(lo, 20.0), hi);  // below 20 Hz is not worth a label
  } else {
    const double step = roundStep(hi - lo, 10);
    for (double v = std::ceil(lo / step) * step; v <= hi + step * 1e-9; v += step)
      wanted.append({v, QString::number(std::abs(v) < step * 1e-9 ? 0.0 : v, 'g', 6)});
  }
  // Each value at the position between the two points whose values hold it.
  int i = 1;
  for (const ChartTick& w : wanted) {
    while (i < points.size() - 1 && points[i].second < w.at) ++i;
    const auto& [x0, v0] = points[i - 1];
    const auto& [x1, v1] = points[i];
    double t = 0;
    if (v1 > v0) t = frequency ? std::log(w.at / v0) / std::log(v1 / v0) : (w.at - v0) / (v1 - v0);
    const double at = x0 + std::clamp(t, 0.0, 1.0) * (x1 - x0);
    if (!ticks.isEmpty() && at <= ticks.back().at) continue;  // positions must rise
    ticks.append({at, w.label});
  }
  return ticks;
}

}  // namespace qelm
