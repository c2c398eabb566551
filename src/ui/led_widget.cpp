/*
 * Paints a round lamp from a stored state and colour, and asks for a repaint only when setState
 * changes one of them.
 */
#include "ui/led_widget.h"

#include <QPainter>
#include <QRadialGradient>

namespace qelm {

LedWidget::LedWidget(QWidget* parent) : QWidget(parent) { setFixedSize(16, 16); }

void LedWidget::setState(bool on, const QColor& colour) {
  if (on == on_ && colour == colour_) return;
  on_ = on;
  colour_ = colour;
  update();
}

void LedWidget::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF r = QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5);
  // Being disabled darkens only an unlit lamp further (200 instead of 130); a lit one keeps its
  // full colour.
  const QColor base = on_ ? colour_ : colour_.darker(isEnabled() ? 130 : 200);
  QRadialGradient g(r.center() - QPointF(r.width() / 5, r.height() / 5), r.width() / 1.4);
  g.setColorAt(0, on_ ? base.lighter(170) : base.lighter(130));
  g.setColorAt(1, base);
  p.setBrush(g);
  p.setPen(QPen(QColor(40, 40, 40), 1));
  p.drawEllipse(r);
}

}  // namespace qelm
