#pragma once
// A chart control drawn with Qt Charts: line or point series with optional point labels, and
// axes with fixed or automatic ranges (logarithmic for frequency axes).

#include <QChartView>
#include <QVector>

#include "core/control.h"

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
  int labelCount() const { return int(labels_.size()); }
  QSize sizeHint() const override { return {480, 260}; }
  QSize minimumSizeHint() const override { return {240, 180}; }

 private:
  struct Label {
    QGraphicsSimpleTextItem* item;
    QPointF value;
    int series;
  };
  void refresh();
  // Points a logarithmic axis cannot show (zero or below) are left out.
  void syncSeries(const QVector<ChartSeries>& model, bool logX, bool logY);
  void syncAxis(QAbstractAxis*& axis, const ChartAxis& model, Qt::Alignment side, double dataMin, double dataMax);
  void syncLabels(const QVector<ChartSeries>& model, bool logX, bool logY);
  void placeLabels();

  Chart& chart_;
  QVector<QXYSeries*> series_;
  QVector<bool> seriesIsLine_;
  QAbstractAxis* axisX_ = nullptr;
  QAbstractAxis* axisY_ = nullptr;
  QVector<Label> labels_;
};

}  // namespace qelm
