#pragma once
// Editor of an envelope control: a curve over positions 1..1000 with values -1200..+1200.
// Mouse: drag a handle to move its point (it stays between its neighbours); double-click adds a
// point; right-click on a handle removes that point, elsewhere it offers "Reset" and "Clear".
// Every edit writes through the control, so its reaction runs as for any other user change.

#include <QWidget>

#include "core/control.h"

namespace qelm {

class EnvelopeEditor : public QWidget {
  Q_OBJECT
 public:
  static constexpr const char* kUnitText = "Values in hundredths of a dB (1200 = +12 dB)";
  explicit EnvelopeEditor(Envelope& envelope, QWidget* parent = nullptr);

  // The curve's value at a position 1..1000, as the control answers it.
  int valueAt(int position) const { return envelope_.valueAt(position); }
  // Where a point of the curve is drawn, and the point under a pixel.
  QPointF toPixel(int position, int value) const;
  EnvelopePoint fromPixel(const QPointF& pixel) const;
  QSize sizeHint() const override { return {480, 180}; }
  QSize minimumSizeHint() const override { return {200, 110}; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;

 private:
  QRectF plotRect() const;
  int handleAt(const QPointF& pixel) const;  // -1 when none is near
  Envelope& envelope_;
  QVector<EnvelopePoint> points_;  // copy drawn, refreshed from the control
  int dragging_ = -1;
};

}  // namespace qelm
