/*
 * Draws a chart control with Qt Charts and keeps the drawing in step with it. A ControlBinding
 * calls refresh(), which copies the model's series, picks the x scale, updates the Qt series, then
 * the axes, the point labels and the legend. The scale comes first because mapX() and showsX(),
 * used by the later steps, read xScale_. Qt series and axes are reused from one refresh to the
 * next where their kind still fits. A change of the plot area runs only placeLabels() and
 * applyLegendEntries(), which work from stored state without reading the model.
 */
#include "ui/chart_view.h"

#include <QCategoryAxis>
#include <QChart>
#include <QGraphicsLayout>
#include <QGraphicsSimpleTextItem>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QLogValueAxis>
#include <QScatterSeries>
#include <QValueAxis>
#include <algorithm>
#include <cmath>
#include <limits>

#include "ui/colours.h"
#include "ui/control_binding.h"

namespace qelm {

namespace {

// Distinct colours for series the model leaves to the chart.
QColor defaultColour(int index) {
  static const QColor palette[] = {QColor(0, 90, 200),  QColor(210, 40, 40),  QColor(20, 150, 60),
                                   QColor(200, 120, 0), QColor(130, 60, 180), QColor(0, 150, 160)};
  // The colours repeat after six: index 7 gives 7 % 6 = 1, the same colour as index 1.
  return palette[index % 6];
}

// A missing axis counts as not logarithmic, so callers may pass the null pointer held before the
// first refresh.
bool isLog(const QAbstractAxis* axis) { return axis && axis->type() == QAbstractAxis::AxisTypeLogValue; }

}  // namespace

ChartView::ChartView(Chart& chart, QWidget* parent) : QChartView(parent), chart_(chart) {
  setRenderHint(QPainter::Antialiasing);
  setFrameShape(QFrame::NoFrame);
  auto* c = new QChart;
  c->setMargins(QMargins(4, 4, 16, 4));  // room for the last x label
  c->layout()->setContentsMargins(0, 0, 0, 0);
  c->setBackgroundRoundness(0);
  c->setDropShadowEnabled(false);
  c->legend()->setAlignment(Qt::AlignBottom);
  c->setAnimationOptions(QChart::NoAnimation);
  setChart(c);
  connect(c, &QChart::plotAreaChanged, this, [this] {
    placeLabels();
    applyLegendEntries();
  });
  // The binding runs refresh() at once, so it is made last, when the QChart is in place. It is a
  // child of this view and ends with it.
  new ControlBinding(chart, this, [this] { refresh(); });
}

QXYSeries* ChartView::seriesAt(int index) const {
  return index >= 0 && index < series_.size() ? series_[index] : nullptr;
}

void ChartView::refresh() {
  QVector<ChartSeries> model;
  const int count = chart_.seriesCount();
  model.reserve(count);
  for (int i = 0; i < count; ++i) model.append(chart_.series(i));

  const QString title = chart_.caption();
  if (chart()->title() != title) chart()->setTitle(title);

  const ChartAxis ax = chart_.axisX(), ay = chart_.axisY();
  xScale_ = chooseXScale(model, ax);
  syncSeries(model, ay.logarithmic);

  // With no point to count, the limits stay infinite. The axis steps test for that and fall back
  // to a default range.
  double xMin = std::numeric_limits<double>::infinity(), xMax = -xMin, yMin = xMin, yMax = -xMin;
  for (const ChartSeries& s : model) {
    if (!s.visible) continue;
    for (const ChartPoint& p : s.points) {
      if (!showsX(p.x) || (ay.logarithmic && p.y <= 0)) continue;  // a log axis cannot show it
      // The x limits are taken after mapping, so on a log scale they are exponents: a point at
      // 1000 counts as 3.
      xMin = std::min(xMin, mapX(p.x));
      xMax = std::max(xMax, mapX(p.x));
      yMin = std::min(yMin, p.y);
      yMax = std::max(yMax, p.y);
    }
  }
  if (xScale_ == XScale::Linear) {
    // Ticks left from an earlier labelled or log scale must go, because xTicks() is empty for a
    // plain value axis.
    ticks_.clear();
    syncAxis(axisX_, ax, Qt::AlignBottom, xMin, xMax);
  } else {
    syncTickAxis(ax, xMin, xMax);
  }
  syncAxis(axisY_, ay, Qt::AlignLeft, yMin, yMax);
  syncLabels(model, ay.logarithmic);
  syncLegend(model);
}

// Decides between a plain, a log10 and a labelled x axis, and records in labelsAreTicks_ whose
// labels stay off the points. Labels "20 Hz", "50 Hz" and "100 Hz" at x = 0, 1 and 2 give the
// ticks 20, 50 and 100 at those same positions.
ChartView::XScale ChartView::chooseXScale(const QVector<ChartSeries>& model, const ChartAxis& ax) {
  labelsAreTicks_.fill(false, model.size());
  tickUnit_.clear();
  if (ax.logarithmic) return XScale::Log;
  // The first shown series whose labels all read as rising numbers gives the ticks. Numbers as
  // point labels name the x position (frequency, percent): they belong on the axis, never beside
  // every point, even when they give no ticks.
  QVector<ChartTick> ticks;
  for (int i = 0; i < model.size(); ++i) {
    const ChartSeries& s = model[i];
    if (!s.visible) continue;
    QVector<QPair<double, double>> values;
    QString unit;
    bool numeric = true, any = false;
    for (const ChartPoint& p : s.points) {
      if (p.label.isEmpty()) continue;
      any = true;
      const auto v = parseTickLabel(p.label);
      // All labels of a series must share one unit. "500 Hz" and "1 kHz" agree, because
      // parseTickLabel() turns kHz into Hz; "5 Hz" beside "10 %" does not, and the series then
      // keeps its labels as point marks.
      if (!v || (!values.isEmpty() && v->unit != unit)) {
        numeric = false;
        break;
      }
      unit = v->unit;
      values.append({p.x, v->value});
    }
    if (!any || !numeric) continue;
    labelsAreTicks_[i] = true;
    // Only the first series that yields ticks sets them. The loop still goes on, so that numeric
    // labels of later series are marked too.
    if (ticks.isEmpty()) {
      // Bare numbers on an axis titled "Hz" are frequencies too.
      ticks = labelledTicks(values, unit == "Hz" || (unit.isEmpty() && ax.title == "Hz"));
      if (ticks.isEmpty()) continue;
      tickUnit_ = unit;
    }
  }
  if (ticks.isEmpty()) {
    // An empty frequency chart shows the audible range rather than 0..1 "Hz".
    const bool empty =
        std::none_of(model.begin(), model.end(), [](const ChartSeries& s) { return s.visible && !s.points.isEmpty(); });
    return empty && ax.title == "Hz" ? XScale::Log : XScale::Linear;
  }
  // Set only for the labelled scale; for the log scale syncTickAxis() works out the ticks once the
  // range is known.
  ticks_ = ticks;
  return XScale::Labelled;
}

// Brings series_ and seriesIsLine_ to the model's length and order, so that index i means the same
// series in both lists and in the model. The labels and legend entries rely on that index.
void ChartView::syncSeries(const QVector<ChartSeries>& model, bool logY) {
  // Drop series the model no longer has, recreate those whose kind changed.
  while (series_.size() > model.size()) {
    QXYSeries* s = series_.takeLast();
    seriesIsLine_.removeLast();
    // removeSeries() hands ownership back, so the series has to be deleted here.
    chart()->removeSeries(s);
    delete s;
  }
  for (int i = 0; i < model.size(); ++i) {
    const ChartSeries& m = model[i];
    if (i < series_.size() && seriesIsLine_[i] != m.line) {
      chart()->removeSeries(series_[i]);
      delete series_[i];
      // The slot stays in the list as null, so the later indexes do not shift; the next block
      // fills it.
      series_[i] = nullptr;
    }
    if (i >= series_.size() || !series_[i]) {
      QXYSeries* s = nullptr;
      if (m.line) {
        s = new QLineSeries;
      } else {
        auto* scatter = new QScatterSeries;
        scatter->setMarkerSize(7);
        scatter->setBorderColor(Qt::transparent);
        s = scatter;
      }
      chart()->addSeries(s);
      // On the first refresh there are no axes yet. The axis steps attach the existing series when
      // they create one.
      if (axisX_) s->attachAxis(axisX_);
      if (axisY_) s->attachAxis(axisY_);
      if (i < series_.size()) {
        series_[i] = s;
        seriesIsLine_[i] = m.line;
      } else {
        series_.append(s);
        seriesIsLine_.append(m.line);
      }
    }
    QXYSeries* s = series_[i];
    const QColor colour = toQColor(m.colour, defaultColour(i));
    if (s->name() != m.title) s->setName(m.title);
    if (m.line) {
      QPen pen(colour, 1.5);
      if (s->pen() != pen) s->setPen(pen);
    } else if (s->color() != colour) {
      s->setColor(colour);
    }
    if (s->isVisible() != m.visible) s->setVisible(m.visible);
    QList<QPointF> points;
    points.reserve(m.points.size());
    for (const ChartPoint& p : m.points)
      if (showsX(p.x) && (!logY || p.y > 0)) points.append(QPointF(mapX(p.x), p.y));
    // Replacing the list in one call redraws once instead of once per point.
    s->replace(points);
  }
}

void ChartView::syncAxis(QAbstractAxis*& axis, const ChartAxis& m, Qt::Alignment side, double dataMin, double dataMax) {
  // The axis object is built anew when it is missing, when it changes between linear and
  // logarithmic, or when syncTickAxis() left a category axis in its place. The new object is
  // attached to the existing series, since they lost the old one.
  if (!axis || isLog(axis) != m.logarithmic || axis->type() == QAbstractAxis::AxisTypeCategory) {
    if (axis) {
      chart()->removeAxis(axis);
      delete axis;
    }
    if (m.logarithmic) {
      auto* log = new QLogValueAxis;
      log->setBase(10);
      log->setLabelFormat("%g");
      log->setMinorTickCount(8);
      axis = log;
    } else {
      auto* value = new QValueAxis;
      value->setLabelFormat("%g");
      axis = value;
    }
    axis->setGridLineColor(QColor(220, 220, 220));
    chart()->addAxis(axis, side);
    for (QXYSeries* s : series_) s->attachAxis(axis);
  }
  if (axis->titleText() != m.title) axis->setTitleText(m.title);

  double lo = m.minimum, hi = m.maximum;
  if (m.automatic) {
    if (!std::isfinite(dataMin) || !std::isfinite(dataMax)) {
      lo = m.logarithmic ? 1 : 0;
      hi = m.logarithmic ? 10 : 1;
    } else if (m.logarithmic) {
      lo = dataMin;
      hi = dataMax;
    } else {
      // A little room around the data so lines at the edge stay visible.
      const double pad = dataMax > dataMin ? (dataMax - dataMin) * 0.05 : std::max(1.0, std::fabs(dataMax) * 0.1);
      // Data from 0 to 10 gets a pad of 0.5 and shows -0.5 to 10.5. Flat data at 5 gets max(1,
      // 0.5) = 1 and shows 4 to 6, so the range never collapses.
      lo = dataMin - pad;
      hi = dataMax + pad;
    }
  }
  if (m.logarithmic) {
    // A logarithmic axis needs a lower end above zero and an upper end above the lower one; an
    // empty or reversed range becomes one decade.
    lo = std::max(lo, 1e-6);
    if (hi <= lo) hi = lo * 10;
  } else if (hi <= lo) {
    hi = lo + 1;
  }
  if (auto* v = qobject_cast<QValueAxis*>(axis)) {
    if (v->min() != lo || v->max() != hi) v->setRange(lo, hi);
    // This rounds the range outwards to even tick values, so the axis may end up wider than lo to
    // hi. The next refresh then sets lo and hi again before rounding.
    if (m.automatic) v->applyNiceNumbers();
  } else if (auto* l = qobject_cast<QLogValueAxis*>(axis)) {
    if (l->min() != lo || l->max() != hi) l->setRange(lo, hi);
  }
}

// Shows the sparse ticks on a category axis, whose labels stand at chosen values. It serves both
// the log scale, where it fills ticks_ itself, and the labelled scale, where chooseXScale() has
// filled them.
void ChartView::syncTickAxis(const ChartAxis& m, double dataMin, double dataMax) {
  auto* axis = qobject_cast<QCategoryAxis*>(axisX_);
  if (!axis) {
    if (axisX_) {
      chart()->removeAxis(axisX_);
      delete axisX_;
    }
    axis = new QCategoryAxis;
    axis->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    axis->setGridLineColor(QColor(220, 220, 220));
    axisX_ = axis;
    chart()->addAxis(axis, Qt::AlignBottom);
    for (QXYSeries* s : series_) s->attachAxis(axis);
  }
  const bool log = xScale_ == XScale::Log;
  double lo = dataMin, hi = dataMax;
  // The data limits have already passed through mapX(), but the model's fixed limits have not, so
  // they are converted here: 20 to 20000 becomes about 1.3 to 4.3.
  if (!m.automatic) {
    lo = log ? std::log10(std::max(m.minimum, 1e-6)) : m.minimum;
    hi = log ? std::log10(std::max(m.maximum, 1e-6)) : m.maximum;
  } else if (!std::isfinite(lo) || !std::isfinite(hi)) {
    lo = log ? std::log10(20.0) : 0;
    hi = log ? std::log10(20000.0) : 1;
  }
  if (hi <= lo) hi = lo + 1;
  if (log) {
    ticks_.clear();
    // decadeTicks() works in plain values, so the limits are raised back to powers of ten and each
    // tick is turned into its exponent: "1k" lands at 3.
    for (const ChartTick& t : decadeTicks(std::pow(10.0, lo), std::pow(10.0, hi)))
      ticks_.append({std::log10(t.at), t.label});
  }
  const QString title = !m.title.isEmpty() ? m.title : log ? QString("Hz") : tickUnit_;
  if (axis->titleText() != title) axis->setTitleText(title);

  QStringList labels;
  QVector<double> ends;
  for (const ChartTick& t : ticks_)
    if (t.at > lo && t.at <= hi) {
      labels << t.label;
      ends << t.at;
    }
  bool same = axis->categoriesLabels() == labels;
  for (int i = 0; same && i < labels.size(); ++i) same = axis->endValue(labels[i]) == ends[i];
  if (!same) {
    // The categories are removed as a whole and appended again, because their ends must rise from
    // the start value. categoriesLabels() returns a separate list, so removing does not disturb
    // the loop.
    for (const QString& l : axis->categoriesLabels()) axis->remove(l);
    axis->setStartValue(lo);
    for (int i = 0; i < labels.size(); ++i) axis->append(labels[i], ends[i]);
  }
  if (axis->min() != lo || axis->max() != hi) axis->setRange(lo, hi);
}

void ChartView::syncLegend(const QVector<ChartSeries>& model) {
  // Only series with a name and something drawn get an entry; a chart of one series needs none.
  legendEntries_.resize(model.size());
  for (int i = 0; i < model.size(); ++i)
    legendEntries_[i] = model[i].visible && !model[i].title.isEmpty() && !model[i].points.isEmpty();
  chart()->legend()->setVisible(model.size() > 1 && legendEntries_.contains(true));
  // Many entries do not fit in one row below the chart; a column beside it shows them whole.
  const Qt::Alignment side = legendEntries_.count(true) > 5 ? Qt::AlignRight : Qt::AlignBottom;
  if (chart()->legend()->alignment() != side) chart()->legend()->setAlignment(side);
  applyLegendEntries();
}

void ChartView::applyLegendEntries() {
  // Showing the legend or its first layout shows every marker again, so this runs after both.
  bool changed = false;
  // A plot area change can call this in the middle of a refresh, when the two lists may differ in
  // length, so the loop stops at the shorter one.
  for (int i = 0; i < legendEntries_.size() && i < series_.size(); ++i)
    for (QLegendMarker* marker : chart()->legend()->markers(series_[i]))
      if (marker->isVisible() != legendEntries_[i]) {
        marker->setVisible(legendEntries_[i]);
        changed = true;
      }
  // The legend keeps the places of the markers it laid out before; it must lay out again.
  if (changed && chart()->legend()->layout()) chart()->legend()->layout()->invalidate();
}

// Text items are reused in order across refreshes: `used` counts those taken so far, new ones are
// made when they run out, and the rest are deleted at the end.
void ChartView::syncLabels(const QVector<ChartSeries>& model, bool logY) {
  int used = 0;
  for (int si = 0; si < model.size(); ++si) {
    const ChartSeries& s = model[si];
    if (!s.visible || (xScale_ != XScale::Log && labelsAreTicks_.value(si))) continue;
    const QColor colour = toQColor(s.colour, defaultColour(si)).darker(130);
    for (const ChartPoint& p : s.points) {
      if (p.label.isEmpty() || !showsX(p.x) || (logY && p.y <= 0)) continue;
      if (used == labels_.size()) {
        auto* item = new QGraphicsSimpleTextItem(chart());
        item->setZValue(10);
        labels_.append({item, {}, 0});
      }
      Label& l = labels_[used++];
      // The position is kept in axis values, not pixels, so placeLabels() can map it again after a
      // resize.
      l.value = QPointF(mapX(p.x), p.y);
      l.series = si;
      if (l.item->text() != p.label) l.item->setText(p.label);
      l.item->setBrush(colour);
    }
  }
  while (labels_.size() > used) delete labels_.takeLast().item;
  placeLabels();
}

// Centres each text above its point with a gap of 3 pixels. A label whose point lies outside the
// plot area is hidden, which happens when a fixed range leaves the point out.
void ChartView::placeLabels() {
  const QRectF area = chart()->plotArea();
  for (Label& l : labels_) {
    QXYSeries* s = seriesAt(l.series);
    if (!s) continue;
    const QPointF at = chart()->mapToPosition(l.value, s);
    const QRectF box = l.item->boundingRect();
    l.item->setPos(at.x() - box.width() / 2, at.y() - box.height() - 3);
    l.item->setVisible(area.contains(at));
  }
}

}  // namespace qelm
