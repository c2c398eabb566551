#pragma once
// A layout that keeps its items in a list and owns them; the subclass places them.

#include <QLayout>
#include <QList>

namespace qelm {

class ItemListLayout : public QLayout {
 public:
  ItemListLayout() { setContentsMargins(0, 0, 0, 0); }
  ~ItemListLayout() override {
    while (QLayoutItem* item = takeAt(0)) delete item;
  }

  void addItem(QLayoutItem* item) override { items_.append(item); }
  int count() const override { return int(items_.size()); }
  QLayoutItem* itemAt(int index) const override { return items_.value(index); }
  QLayoutItem* takeAt(int index) override {
    if (index < 0 || index >= items_.size()) return nullptr;
    return items_.takeAt(index);
  }

 protected:
  QList<QLayoutItem*> items_;
};

}  // namespace qelm
