#pragma once
// Boxes in up to a given number of columns, each box into the column that is shortest so far, so
// a tall box does not leave holes beside it. When the width cannot hold the columns side by side
// at their narrowest, the boxes reflow into fewer columns (down to one), so nothing is cut off or
// scrolls sideways; the height follows the width.

#include <QVector>

#include "ui/item_list_layout.h"

namespace qelm {

class ColumnsLayout : public ItemListLayout {
 public:
  explicit ColumnsLayout(int maxColumns, int spacing = 8);

  Qt::Orientations expandingDirections() const override { return Qt::Horizontal; }
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override { return arrange(QRect(0, 0, width, 0), false); }
  void setGeometry(const QRect& rect) override;
  QSize sizeHint() const override;
  QSize minimumSize() const override;

  // How many columns the boxes take at `width`.
  int columnsAt(int width) const;

 private:
  struct Plan {
    QVector<int> column;  // per item
    QVector<int> minWidth;  // per column
  };
  Plan plan(int columns) const;
  QVector<QLayoutItem*> shown() const;
  // Lays the items out in `rect` (only measures unless `apply`); returns the height used.
  int arrange(const QRect& rect, bool apply) const;
  int maxColumns_;
  int gap_;
};

}  // namespace qelm
