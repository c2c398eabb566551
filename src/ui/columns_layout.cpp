/*
 * Spreads boxes over columns and fits the columns to the available width. One pass, arrange(),
 * both measures for heightForWidth() and places the boxes for setGeometry(), so the two agree. It
 * asks columnsAt() how many columns fit, then plan() which box goes where. Nothing is cached: the
 * plan is worked out afresh from the items' current hints.
 */
#include "ui/columns_layout.h"

#include <QWidget>
#include <algorithm>
#include <numeric>

namespace qelm {

// At least one column, since plan() looks up the shortest entry of a list this long.
ColumnsLayout::ColumnsLayout(int maxColumns, int spacing) : maxColumns_(std::max(1, maxColumns)), gap_(spacing) {}

QVector<QLayoutItem*> ColumnsLayout::shown() const {
  QVector<QLayoutItem*> out;
  for (QLayoutItem* item : items_)
    if (!item->isEmpty()) out << item;
  return out;
}

ColumnsLayout::Plan ColumnsLayout::plan(int columns) const {
  const QVector<QLayoutItem*> items = shown();
  Plan p;
  p.minWidth.fill(0, columns);
  QVector<int> heights(columns, 0);
  for (QLayoutItem* item : items) {
    // The leftmost of equally short columns wins. With two columns, a gap of 8 and hinted heights
    // 100, 40, 40, the boxes go to columns 0, 1, 1 (108 against 48, then 96).
    const int shortest = int(std::min_element(heights.begin(), heights.end()) - heights.begin());
    p.column << shortest;
    heights[shortest] += item->sizeHint().height() + gap_;
    p.minWidth[shortest] = std::max(p.minWidth[shortest], item->minimumSize().width());
  }
  return p;
}

int ColumnsLayout::columnsAt(int width) const {
  const QMargins m = contentsMargins();
  const int inner = width - m.left() - m.right();
  // Three columns of minimum 200 with a gap of 8 need 616 pixels; at 600, two are tried. A single
  // column is accepted untested.
  for (int n = maxColumns_; n > 1; --n) {
    const Plan p = plan(n);
    if (std::accumulate(p.minWidth.begin(), p.minWidth.end(), 0) + (n - 1) * gap_ <= inner) return n;
  }
  return 1;
}

int ColumnsLayout::arrange(const QRect& rect, bool apply) const {
  const QMargins m = contentsMargins();
  const QRect area = rect.adjusted(m.left(), m.top(), -m.right(), -m.bottom());
  const int n = columnsAt(rect.width());
  const Plan p = plan(n);

  // Equal shares; a column whose boxes cannot be that narrow keeps its own width and the others
  // share the rest.
  QVector<int> widths(n, -1);
  int rest = area.width() - (n - 1) * gap_;
  // Fixing a column shrinks the share of the others, so the pass repeats until none is fixed. With
  // rest 600 and minimums 300, 180, 0, the share 200 fixes the first, 150 fixes the second, and
  // 120 is left.
  for (bool changed = true; changed;) {
    changed = false;
    const int open = int(std::count(widths.begin(), widths.end(), -1));
    if (open == 0) break;
    const int share = rest / open;
    for (int c = 0; c < n; ++c) {
      if (widths[c] < 0 && p.minWidth[c] > share) {
        widths[c] = p.minWidth[c];
        rest -= widths[c];
        changed = true;
      }
    }
  }
  const int open = int(std::count(widths.begin(), widths.end(), -1));
  const int share = open > 0 ? rest / open : 0;
  for (int c = 0, given = 0; c < n; ++c) {
    if (widths[c] >= 0) continue;
    // The last open column takes the remainder.
    widths[c] = ++given == open ? rest - share * (open - 1) : share;
  }

  QVector<int> x(n, area.x()), y(n, area.y());
  for (int c = 1; c < n; ++c) x[c] = x[c - 1] + widths[c - 1] + gap_;
  // Same items in the same order as in plan(), so p.column[i] belongs to items[i].
  const QVector<QLayoutItem*> items = shown();
  for (int i = 0; i < items.size(); ++i) {
    QLayoutItem* item = items[i];
    const int c = p.column[i];
    const int w = std::max(widths[c], item->minimumSize().width());
    const int h = std::max(item->minimumSize().height(),
                           item->hasHeightForWidth() ? item->heightForWidth(w) : item->sizeHint().height());
    if (apply) item->setGeometry(QRect(x[c], y[c], w, h));
    y[c] += h + gap_;
  }
  int bottom = area.y();
  // An empty column still stands at its start; the others drop the gap after their last box.
  for (int c = 0; c < n; ++c)
    if (y[c] > area.y()) bottom = std::max(bottom, y[c] - gap_);
  return bottom - rect.y() + m.bottom();
}

void ColumnsLayout::setGeometry(const QRect& rect) {
  QLayout::setGeometry(rect);
  arrange(rect, true);
}

QSize ColumnsLayout::sizeHint() const {
  // All columns side by side, each as wide as its widest box wants.
  const Plan p = plan(maxColumns_);
  QVector<int> widths(maxColumns_, 0);
  const QVector<QLayoutItem*> items = shown();
  for (int i = 0; i < items.size(); ++i)
    widths[p.column[i]] = std::max(widths[p.column[i]], items[i]->sizeHint().width());
  const QMargins m = contentsMargins();
  const int width = std::accumulate(widths.begin(), widths.end(), 0) + (maxColumns_ - 1) * gap_ + m.left() + m.right();
  return QSize(width, heightForWidth(width));
}

QSize ColumnsLayout::minimumSize() const {
  // One column as wide as the widest box; the height comes from heightForWidth.
  QSize size;
  for (const QLayoutItem* item : shown()) size = size.expandedTo(item->minimumSize());
  const QMargins m = contentsMargins();
  return size + QSize(m.left() + m.right(), m.top() + m.bottom());
}

}  // namespace qelm
