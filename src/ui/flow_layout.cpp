/*
 * Places visible items left to right at their hinted size and starts a new row when the next one
 * does not fit. The same walk in arrange() measures for heightForWidth() and places for
 * setGeometry().
 */
#include "ui/flow_layout.h"

#include <QWidget>
#include <algorithm>

namespace qelm {

void FlowLayout::setGeometry(const QRect& rect) {
  QLayout::setGeometry(rect);
  arrange(rect, true);
}

QSize FlowLayout::sizeHint() const {
  // All on one row when there is room.
  int width = 0, height = 0;
  for (const QLayoutItem* item : items_) {
    if (item->isEmpty()) continue;
    const QSize s = item->sizeHint();
    width += (width > 0 ? gap_ : 0) + s.width();
    height = std::max(height, s.height());
  }
  const QMargins m = contentsMargins();
  return QSize(width + m.left() + m.right(), height + m.top() + m.bottom());
}

QSize FlowLayout::minimumSize() const {
  // The widest item on a row of its own.
  QSize size;
  // The hint counts here, not the item's minimum, because arrange() never shrinks an item.
  for (const QLayoutItem* item : items_)
    if (!item->isEmpty()) size = size.expandedTo(item->sizeHint());
  const QMargins m = contentsMargins();
  return size + QSize(m.left() + m.right(), m.top() + m.bottom());
}

int FlowLayout::arrange(const QRect& rect, bool apply) const {
  const QMargins m = contentsMargins();
  const QRect area = rect.adjusted(m.left(), m.top(), -m.right(), -m.bottom());
  int x = area.x(), y = area.y(), rowHeight = 0;
  for (QLayoutItem* item : items_) {
    if (item->isEmpty()) continue;
    const QSize s = item->sizeHint();
    // The first item of a row stays even when too wide, which avoids an empty row. QRect::right()
    // is the last pixel inside, hence the + 1: in 100 pixels with a gap of 6, two items of 47 just
    // fit.
    if (x > area.x() && x + s.width() > area.right() + 1) {
      x = area.x();
      y += rowHeight + gap_;
      rowHeight = 0;
    }
    if (apply) item->setGeometry(QRect(QPoint(x, y), s));
    x += s.width() + gap_;
    rowHeight = std::max(rowHeight, s.height());
  }
  return y + rowHeight - rect.y() + m.bottom();
}

}  // namespace qelm
