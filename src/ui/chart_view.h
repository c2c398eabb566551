#pragma once
// A chart control drawn with Qt Charts: line or point series with optional point labels, and
// axes with fixed or automatic ranges. A logarithmic x axis and an x axis whose points carry numeric
// labels (the analysis points with their frequencies) show sparse ticks (20, 50, 100 ... 20k)
// instead of a label at every point.

#include <QChartView>
#include <QVector>
#include <cmath>

#include "core/control.h"
#include "ui/chart_ticks.h"

class QAbstractAxis;
class QGraphicsSimpleTextItem;
class QXYSeries;

namespace qelm {

class ChartView : public QChartView {
  Q_OBJECT
 public:
  explicit ChartView(Chart& chart, QWidget* parent = nullptr);

  // The Qt series drawn for the control's series `index` (nullptr when there is none).
  QXYSeries* seriesAt(int index) const;
  // Marks drawn beside points (labels that are not axis ticks).
  int labelCount() const { return int(labels_.size()); }
  // The x axis ticks shown (empty for a plain value axis).
  const QVector<ChartTick>& xTicks() const { return ticks_; }
  QSize sizeHint() const override { return {480, 260}; }
  QSize minimumSizeHint() const override { return {240, 220}; }

 private:
  struct Label {
    QGraphicsSimpleTextItem* item;
    QPointF value;
    int series;
  };
  enum class XScale { Linear, Log, Labelled };
  void refresh();
  // Which series' point labels are x axis ticks, and the ticks they give.
  XScale chooseXScale(const QVector<ChartSeries>& model, const ChartAxis& ax);
  // Points a logarithmic axis cannot show (zero or below) are left out; a logarithmic x is drawn
  // as log10(x) on a linear axis so it can carry decade ticks.
  void syncSeries(const QVector<ChartSeries>& model, bool logY);
  void syncAxis(QAbstractAxis*& axis, const ChartAxis& model, Qt::Alignment side, double dataMin, double dataMax);
  void syncTickAxis(const ChartAxis& model, double dataMin, double dataMax);
  void syncLegend(const QVector<ChartSeries>& model);
  void applyLegendEntries();
  void syncLabels(const QVector<ChartSeries>& model, bool logY);
  double mapX(double x) const { return xScale_ == XScale::Log ? std::log10(x) : x; }
  bool showsX(double x) const { return xScale_ != XScale::Log || x > 0; }
  void placeLabels();

  Chart& chart_;
  QVector<QXYSeries*> series_;
  QVector<bool> seriesIsLine_;
  QAbstractAxis* axisX_ = nullptr;
  QAbstractAxis* axisY_ = nullptr;
  QVector<Label> labels_;
  XScale xScale_ = XScale::Linear;
  QVector<bool> labelsAreTicks_;  // per series
  QVector<bool> legendEntries_;   // per series
  QString tickUnit_;
  QVector<ChartTick> ticks_;
};

}  // namespace qelm
