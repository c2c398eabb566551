/*
 * Animates an arc with a timer that runs only while the widget is enabled, so setEnabled() is all
 * a caller needs to start or stop it.
 */
#include "ui/spinner_widget.h"

#include <QEvent>
#include <QPainter>

namespace qelm {

SpinnerWidget::SpinnerWidget(QWidget* parent) : QWidget(parent) {
  setFixedSize(20, 20);
  timer_.setInterval(80);
  connect(&timer_, &QTimer::timeout, this, [this] {
    // Twelve steps of 30 degrees at 80 ms make a turn in 0.96 s.
    angle_ = (angle_ + 30) % 360;
    update();
  });
  if (isEnabled()) timer_.start();
}

void SpinnerWidget::changeEvent(QEvent* event) {
  if (event->type() == QEvent::EnabledChange) {
    if (isEnabled())
      timer_.start();
    else
      timer_.stop();
    update();
  }
  QWidget::changeEvent(event);
}

void SpinnerWidget::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF r = QRectF(rect()).adjusted(3, 3, -3, -3);
  p.setPen(QPen(palette().color(QPalette::Mid), 3));
  p.drawEllipse(r);
  if (!isEnabled()) return;
  p.setPen(QPen(QColor(0, 120, 215), 3, Qt::SolidLine, Qt::RoundCap));
  // Qt takes sixteenths of a degree, counted counter-clockwise; the minus sign makes the arc turn
  // clockwise.
  p.drawArc(r, -angle_ * 16, 100 * 16);
}

}  // namespace qelm
