#pragma once
// A row of widgets that wraps onto further rows when the width runs out, left-aligned; its height
// follows its width.

#include "ui/item_list_layout.h"

namespace qelm {

class FlowLayout : public ItemListLayout {
 public:
  explicit FlowLayout(int spacing = 6) : gap_(spacing) {}

  Qt::Orientations expandingDirections() const override { return {}; }
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override { return arrange(QRect(0, 0, width, 0), false); }
  void setGeometry(const QRect& rect) override;
  QSize sizeHint() const override;
  QSize minimumSize() const override;

 private:
  // Lays the items out in `rect` (only measures unless `apply`); returns the height used.
  int arrange(const QRect& rect, bool apply) const;
  int gap_;
};

}  // namespace qelm
