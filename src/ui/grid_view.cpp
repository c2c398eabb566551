/*
 * Shows a string grid as an editable table through a model that keeps its own copy of the cells.
 * Changes in the control reach the screen through the binding's callback, which reloads the model
 * and then fits the column widths. Edits go the other way: setData writes the control, updates the
 * copy, tells the view and finally runs the grid's reaction. The grid is addressed by column then
 * row, the copy by row then column, so indexes swap wherever the two meet.
 */
#include "ui/grid_view.h"

#include <QApplication>
#include <QHeaderView>
#include <QPalette>

#include "ui/control_binding.h"

namespace qelm {

GridModel::GridModel(StringGrid& grid, QObject* parent) : QAbstractTableModel(parent), grid_(grid) {}

void GridModel::reload() {
  const int rows = grid_.rowCount(), columns = grid_.columnCount();
  QVector<QStringList> cells(rows);
  for (int r = 0; r < rows; ++r) {
    cells[r].reserve(columns);
    for (int c = 0; c < columns; ++c) cells[r].append(grid_.cell(c, r));
  }
  const int fixedRows = grid_.fixedRows(), fixedColumns = grid_.fixedColumns();
  // A new size or fixed area needs a full model reset, which costs the view its selection; plain
  // text changes avoid that. The rows > 0 test, reached only when the row counts match, keeps
  // front() off an empty list.
  const bool reshaped = rows != cells_.size() || (rows > 0 && columns != cells_.front().size()) ||
                        fixedRows != fixedRows_ || fixedColumns != fixedColumns_ || (rows == 0 && !cells_.isEmpty());
  if (reshaped) {
    beginResetModel();
    cells_ = std::move(cells);
    fixedRows_ = fixedRows;
    fixedColumns_ = fixedColumns;
    endResetModel();
    return;
  }
  // Tell the view only about the rows that changed.
  for (int r = 0; r < rows; ++r) {
    if (cells_[r] == cells[r]) continue;
    // Neighbouring changed rows are joined into one signal: changes in rows 2, 3, 4 and 7 are sent
    // as 2..4 and 7.
    int last = r;
    while (last + 1 < rows && cells_[last + 1] != cells[last + 1]) ++last;
    // The copy must be current before the signal, because the view reads the new text back through
    // data().
    for (int i = r; i <= last; ++i) cells_[i] = cells[i];
    Q_EMIT dataChanged(index(r, 0), index(last, columns - 1), {Qt::DisplayRole});
    r = last;
  }
}

// Measures with the same weights that data() hands out: bold in fixed rows, plain elsewhere, fixed
// columns included. A text 40 pixels wide asks for 52; a column with only empty cells asks for 0.
QVector<int> GridModel::contentWidths(const QFontMetrics& plain) const {
  QFont boldFont = QApplication::font();
  boldFont.setBold(true);
  const QFontMetrics bold(boldFont);
  QVector<int> widths(columnCount(), 0);
  for (int r = 0; r < cells_.size(); ++r)
    for (int c = 0; c < widths.size() && c < cells_[r].size(); ++c) {
      const QString& text = cells_[r][c];
      if (text.isEmpty()) continue;
      const QFontMetrics& m = r < fixedRows_ ? bold : plain;
      widths[c] = std::max(widths[c], m.horizontalAdvance(text) + 12);  // the cell's margins
    }
  return widths;
}

int GridModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(cells_.size()); }

int GridModel::columnCount(const QModelIndex& parent) const {
  // The first row speaks for all, as reload gives each row the same number of cells. Without rows
  // there are no columns either.
  return parent.isValid() || cells_.isEmpty() ? 0 : int(cells_.front().size());
}

bool GridModel::isFixed(const QModelIndex& index) const {
  return index.row() < fixedRows_ || index.column() < fixedColumns_;
}

QVariant GridModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= cells_.size()) return {};
  switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
      return cells_[index.row()].value(index.column());
    case Qt::BackgroundRole:
      if (isFixed(index)) return QApplication::palette().color(QPalette::Button);
      return {};
    case Qt::FontRole:
      if (index.row() < fixedRows_) {
        QFont f = QApplication::font();
        f.setBold(true);
        return f;
      }
      return {};
    default:
      return {};
  }
}

bool GridModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  if (role != Qt::EditRole || !index.isValid() || isFixed(index)) return false;
  const QString text = value.toString();
  // Closing the editor with the text unchanged counts as success but does not run the reaction.
  if (text == grid_.cell(index.column(), index.row())) return true;
  grid_.setCell(index.column(), index.row(), text);
  cells_[index.row()][index.column()] = text;
  Q_EMIT dataChanged(index, index, {Qt::DisplayRole});
  // Comes last so that the reaction finds the control and the table holding the same text.
  grid_.react();  // as an edit in the grid would
  return true;
}

Qt::ItemFlags GridModel::flags(const QModelIndex& index) const {
  if (!index.isValid()) return Qt::NoItemFlags;
  // Fixed cells stay enabled, so they are not greyed out, but can be neither selected nor edited;
  // setData refuses them as well.
  if (isFixed(index)) return Qt::ItemIsEnabled;
  return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable;
}

GridView::GridView(StringGrid& grid, QWidget* parent)
    : QTableView(parent), grid_(grid), model_(new GridModel(grid, this)) {
  setModel(model_);
  horizontalHeader()->hide();
  verticalHeader()->hide();
  verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
  setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
  setSelectionMode(QAbstractItemView::ContiguousSelection);
  setWordWrap(false);
  setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
  // A click runs the grid's reaction, as its click handler would (the batch list redraws and checks).
  connect(this, &QAbstractItemView::clicked, this, [this] { grid_.react(); });
  new ControlBinding(grid, this, [this] {
    // Must come before the measuring below, since contentWidths and columnCount read the model's
    // copy.
    model_->reload();
    // The declared widths, widened to what the cells hold so no number or caption is cut.
    const QVector<int> widths = grid_.columnWidths();
    const QVector<int> needed = model_->contentWidths(fontMetrics());
    for (int c = 0; c < model_->columnCount(); ++c) {
      const int w = std::max(c < widths.size() ? widths[c] : 0, needed.value(c));
      // A column with neither a declared width nor any text keeps the width it has. Otherwise the
      // larger one wins: declared 64 and needed 80 gives 80.
      if (w > 0 && columnWidth(c) != w) setColumnWidth(c, w);
    }
  });
}

QSize GridView::sizeHint() const {
  int width = 2 * frameWidth();
  for (int c = 0; c < model_->columnCount(); ++c) width += columnWidth(c);
  // The suggested height covers 3 to 12 rows, so an empty grid still has a body and one of 40 rows
  // asks for 12 and scrolls.
  const int rows = std::min(model_->rowCount(), 12);
  const int height = 2 * frameWidth() + std::max(rows, 3) * verticalHeader()->defaultSectionSize();
  return {std::min(width + 20, 900), height + 4};
}

}  // namespace qelm
