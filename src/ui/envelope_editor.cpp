/*
 * Draws an envelope's curve and turns mouse actions into edits of its points. Painting and hit
 * tests read points_, a copy that the binding's callback refills from the control, and toPixel and
 * fromPixel convert between curve and screen. A press looks for a handle with handleAt and keeps
 * its index in dragging_; moves then shift that point until a release clears the index. Adding and
 * removing build a second list for setPoints and leave points_ to the callback, while a drag also
 * changes points_ directly.
 */
#include "ui/envelope_editor.h"

#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

#include "ui/control_binding.h"

namespace qelm {

namespace {
constexpr double kHandle = 4.0;  // half size of a point handle in pixels
constexpr double kGrab = 7.0;    // how near the mouse must be to pick a handle
}  // namespace

EnvelopeEditor::EnvelopeEditor(Envelope& envelope, QWidget* parent) : QWidget(parent), envelope_(envelope) {
  setMouseTracking(false);
  setFocusPolicy(Qt::ClickFocus);
  new ControlBinding(envelope, this, [this] {
    points_ = envelope_.points();
    // The refreshed list may be shorter than the one the drag began on; an index past its end is
    // dropped, which ends the drag.
    if (dragging_ >= points_.size()) dragging_ = -1;
    update();
  });
}

QRectF EnvelopeEditor::plotRect() const {
  const QFontMetrics fm(font());
  const double left = fm.horizontalAdvance("-1200") + 8;
  const double right = fm.horizontalAdvance("1000") / 2.0 + 4;  // room for the last position's number
  // The floor of 10 pixels keeps both sides above zero in a tiny widget, since fromPixel divides
  // by them.
  return QRectF(left, 6, std::max(10.0, width() - left - right), std::max(10.0, height() - 12.0 - fm.height()));
}

// The first position lies on the left edge and the last on the right, so 1..1000 spans 999 steps.
// Larger values lie higher: in a plot 240 pixels high, 600 is drawn (1200 - 600) * 240 / 2400 = 60
// pixels below the top.
QPointF EnvelopeEditor::toPixel(int position, int value) const {
  const QRectF r = plotRect();
  const double x = r.left() + (position - Envelope::kFirst) * r.width() / double(Envelope::kLast - Envelope::kFirst);
  const double y = r.top() + (Envelope::kMax - value) * r.height() / double(Envelope::kMax - Envelope::kMin);
  return {x, y};
}

// Inverse of toPixel, rounded to whole steps. Pixels outside the plot are clamped to its edge, so
// a drag above the top gives 1200 and never an out-of-range point.
EnvelopePoint EnvelopeEditor::fromPixel(const QPointF& pixel) const {
  const QRectF r = plotRect();
  const double pos = Envelope::kFirst + (pixel.x() - r.left()) * (Envelope::kLast - Envelope::kFirst) / r.width();
  const double val = Envelope::kMax - (pixel.y() - r.top()) * (Envelope::kMax - Envelope::kMin) / r.height();
  return {std::clamp(int(std::lround(pos)), Envelope::kFirst, Envelope::kLast),
          std::clamp(int(std::lround(val)), Envelope::kMin, Envelope::kMax)};
}

int EnvelopeEditor::handleAt(const QPointF& pixel) const {
  int best = -1;
  // Starting from the limit rejects handles farther away than kGrab. On a tie the later point
  // wins, which is also the one painted on top.
  double bestDistance = kGrab;
  for (int i = 0; i < points_.size(); ++i) {
    const QPointF d = toPixel(points_[i].position, points_[i].value) - pixel;
    const double distance = std::hypot(d.x(), d.y());
    if (distance <= bestDistance) {
      best = i;
      bestDistance = distance;
    }
  }
  return best;
}

void EnvelopeEditor::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF r = plotRect();
  p.fillRect(r, QColor(24, 28, 36));

  // Grid: every 100 positions and every 600 value steps, the zero line brighter.
  const QColor gridColour(60, 68, 82);
  p.setPen(QPen(gridColour, 1));
  for (int pos = 100; pos < Envelope::kLast; pos += 100) {
    const double x = toPixel(pos, 0).x();
    p.drawLine(QPointF(x, r.top()), QPointF(x, r.bottom()));
  }
  p.setPen(palette().color(QPalette::WindowText));
  // Stepping by 600 from -1200 lands exactly on 0, which the test for the brighter line needs.
  for (int v = Envelope::kMin; v <= Envelope::kMax; v += 600) {
    const double y = toPixel(Envelope::kFirst, v).y();
    p.setPen(QPen(v == 0 ? QColor(120, 130, 150) : gridColour, 1));
    p.drawLine(QPointF(r.left(), y), QPointF(r.right(), y));
    p.setPen(palette().color(QPalette::WindowText));
    p.drawText(QRectF(0, y - 8, r.left() - 4, 16), Qt::AlignRight | Qt::AlignVCenter, QString::number(v));
  }
  for (int pos : {1, 250, 500, 750, 1000}) {
    const double x = toPixel(pos, 0).x();
    p.drawText(QRectF(x - 30, r.bottom() + 2, 60, 16), Qt::AlignHCenter | Qt::AlignTop, QString::number(pos));
  }
  p.setPen(QPen(QColor(90, 98, 112), 1));
  p.setBrush(Qt::NoBrush);
  p.drawRect(r);
  // The values are hundredths of a dB; say so where the curve leaves room.
  p.setPen(QColor(170, 178, 192));
  p.drawText(r.adjusted(6, 2, -6, -2), Qt::AlignLeft | Qt::AlignTop, kUnitText);

  // The curve holds the first and last values out to the edges; no points means a flat zero.
  QPainterPath path;
  if (points_.isEmpty()) {
    path.moveTo(toPixel(Envelope::kFirst, 0));
    path.lineTo(toPixel(Envelope::kLast, 0));
  } else {
    // With points (250, 600) and (750, -600) the line runs flat at 600 up to 250, slopes down to
    // 750, then stays at -600. A single point gives a flat line at its value.
    path.moveTo(toPixel(Envelope::kFirst, points_.front().value));
    for (const EnvelopePoint& pt : points_) path.lineTo(toPixel(pt.position, pt.value));
    path.lineTo(toPixel(Envelope::kLast, points_.back().value));
  }
  const QColor curve = isEnabled() ? QColor(255, 196, 0) : QColor(150, 150, 150);
  // Widened by half a handle so that handles on the plot's edge are drawn whole.
  p.setClipRect(r.adjusted(-kHandle, -kHandle, kHandle, kHandle));
  p.setPen(QPen(curve, 2));
  p.drawPath(path);
  p.setPen(QPen(Qt::black, 1));
  for (int i = 0; i < points_.size(); ++i) {
    const QPointF c = toPixel(points_[i].position, points_[i].value);
    p.setBrush(i == dragging_ ? QColor(Qt::white) : curve);
    p.drawRect(QRectF(c.x() - kHandle, c.y() - kHandle, 2 * kHandle, 2 * kHandle));
  }
}

void EnvelopeEditor::mousePressEvent(QMouseEvent* event) {
  const int hit = handleAt(event->position());
  if (event->button() == Qt::LeftButton) {
    dragging_ = hit;
    update();
  } else if (event->button() == Qt::RightButton) {
    if (hit >= 0) {
      QVector<EnvelopePoint> pts = points_;
      pts.removeAt(hit);
      envelope_.setPoints(pts, Notify::React);
    } else {
      QMenu menu(this);
      QAction* reset = menu.addAction("Reset");
      QAction* clear = menu.addAction("Clear");
      // Blocks until the menu closes and returns null when it is dismissed, in which case neither
      // branch runs.
      QAction* chosen = menu.exec(event->globalPosition().toPoint());
      if (chosen == reset)
        envelope_.reset(Notify::React);
      else if (chosen == clear)
        envelope_.clear(Notify::React);
    }
  }
  event->accept();
}

void EnvelopeEditor::mouseMoveEvent(QMouseEvent* event) {
  // Without a picked handle there is nothing to move; the upper bound guards the index into
  // points_.
  if (dragging_ < 0 || dragging_ >= points_.size()) return;
  EnvelopePoint pt = fromPixel(event->position());
  // A point never passes its neighbours, so the handle under the mouse stays the same point.
  if (dragging_ > 0) pt.position = std::max(pt.position, points_[dragging_ - 1].position);
  // The limits are inclusive: between neighbours at 200 and 400, a mouse at 450 puts the point at
  // 400, giving a vertical step.
  if (dragging_ + 1 < points_.size()) pt.position = std::min(pt.position, points_[dragging_ + 1].position);
  // The local copy changes before the control is told, so the editor already holds the new place
  // when the reaction runs.
  points_[dragging_] = pt;
  update();
  envelope_.movePoint(dragging_, pt, Notify::React);
}

void EnvelopeEditor::mouseReleaseEvent(QMouseEvent*) {
  dragging_ = -1;
  update();
}

void EnvelopeEditor::mouseDoubleClickEvent(QMouseEvent* event) {
  // A double-click on a handle adds nothing, which avoids stacking a second point on the first.
  if (event->button() != Qt::LeftButton || handleAt(event->position()) >= 0) return;
  QVector<EnvelopePoint> pts = points_;
  pts.append(fromPixel(event->position()));
  envelope_.setPoints(pts, Notify::React);
}

}  // namespace qelm
