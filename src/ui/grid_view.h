#pragma once
// A string grid control as a table. Fixed rows and columns look like headers; the other cells
// can be edited, which writes the cell and runs the grid's reaction.

#include <QAbstractTableModel>
#include <QTableView>

#include "core/control.h"

namespace qelm {

class GridModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  explicit GridModel(StringGrid& grid, QObject* parent = nullptr);
  // Takes a fresh copy of the grid's cells and tells the view what changed.
  void reload();
  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role) override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;

  // The width each column needs to show its longest cell whole (bold in the caption rows).
  QVector<int> contentWidths(const QFontMetrics& plain) const;

 private:
  bool isFixed(const QModelIndex& index) const;
  StringGrid& grid_;
  QVector<QStringList> cells_;  // [row][column]
  int fixedRows_ = 0, fixedColumns_ = 0;
};

class GridView : public QTableView {
  Q_OBJECT
 public:
  explicit GridView(StringGrid& grid, QWidget* parent = nullptr);
  QSize sizeHint() const override;

 private:
  StringGrid& grid_;
  GridModel* model_;
};

}  // namespace qelm
