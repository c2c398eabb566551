#include "ui/page_content.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

#include "ui/columns_layout.h"
#include "ui/control_widgets.h"
#include "ui/flow_layout.h"

namespace qelm {

namespace {

constexpr int kColumns = 3;         // columns of small group boxes
constexpr int kRowsPerColumn = 14;  // a box with more simple rows splits them into two columns

struct Group {
  QString caption;
  QVector<Control*> controls;
  bool wide = false;
};

bool isWideKind(ControlKind kind) {
  return kind == ControlKind::Chart || kind == ControlKind::StringGrid || kind == ControlKind::Memo ||
         kind == ControlKind::Envelope;
}

bool isButton(ControlKind kind) { return kind == ControlKind::Button || kind == ControlKind::MenuItem; }

QVector<Group> groupsOf(const QVector<Control*>& controls) {
  QVector<Group> groups;
  for (Control* c : controls) {
    auto it = std::find_if(groups.begin(), groups.end(), [c](const Group& g) { return g.caption == c->group(); });
    if (it == groups.end()) {
      groups.append({c->group(), {}, false});
      it = groups.end() - 1;
    }
    it->controls.append(c);
    it->wide = it->wide || isWideKind(c->kind());
  }
  return groups;
}

// One row of a box: a caption beside a field, a field across both columns, or a row of buttons.
struct Row {
  QLabel* caption = nullptr;
  QWidget* field = nullptr;
  FlowLayout* buttons = nullptr;
  bool wide = false;
};

QVector<Row> rowsOf(const Group& group) {
  QVector<Row> rows;
  for (Control* c : group.controls) {
    ControlWidget w = buildControlWidget(*c);
    if (!w.widget) continue;
    if (isButton(c->kind())) {
      // Buttons that follow one another share a row, up to four, and wrap when the box is narrow.
      if (rows.isEmpty() || !rows.back().buttons || rows.back().buttons->count() >= 4) {
        Row r;
        r.buttons = new FlowLayout;
        rows.append(r);
      }
      rows.back().buttons->addWidget(w.widget);
      continue;
    }
    if (w.wide) {
      if (w.caption) rows.append({nullptr, w.caption, nullptr, false});
      rows.append({nullptr, w.widget, nullptr, true});
      continue;
    }
    rows.append({w.caption, w.widget, nullptr, false});
  }
  return rows;
}

void addRows(QGridLayout* grid, const QVector<Row>& rows, int first, int last, int column) {
  for (int i = first; i < last; ++i) {
    const Row& r = rows[i];
    const int row = i - first;
    if (r.buttons) {
      grid->addLayout(r.buttons, row, column, 1, 2);
    } else if (r.caption) {
      grid->addWidget(r.caption, row, column, Qt::AlignLeft | Qt::AlignVCenter);
      grid->addWidget(r.field, row, column + 1);
    } else {
      grid->addWidget(r.field, row, column, 1, 2);
      if (r.wide) grid->setRowStretch(row, 1);
    }
  }
}

// A box with a few settings and a chart, grid or editor: the settings in a column on the left,
// the wide controls beside them with the whole height, so the chart is not pushed down below its
// selectors. False (nothing done) when the box has no settings or too many for one column.
bool sideBySide(QGridLayout* grid, const QVector<Row>& rows) {
  QVector<Row> narrow, wide;
  for (int i = 0; i < rows.size(); ++i) {
    const Row& r = rows[i];
    // The caption line of a wide control goes with it.
    const bool captionOfWide = !r.buttons && !r.caption && !r.wide && i + 1 < rows.size() && rows[i + 1].wide;
    (r.wide || captionOfWide ? wide : narrow).append(r);
  }
  if (narrow.isEmpty() || wide.isEmpty() || narrow.size() > kRowsPerColumn) return false;
  auto* left = new QGridLayout;
  left->setHorizontalSpacing(10);
  left->setVerticalSpacing(6);
  addRows(left, narrow, 0, int(narrow.size()), 0);
  left->setRowStretch(int(narrow.size()), 1);
  auto* right = new QGridLayout;
  right->setVerticalSpacing(6);
  addRows(right, wide, 0, int(wide.size()), 0);
  grid->addLayout(left, 0, 0);
  grid->addLayout(right, 0, 1);
  grid->setColumnStretch(1, 1);
  return true;
}

QGroupBox* buildGroup(const Group& group) {
  auto* box = new QGroupBox(group.caption);
  box->setObjectName(group.caption);
  auto* grid = new QGridLayout(box);
  grid->setHorizontalSpacing(10);
  grid->setVerticalSpacing(6);
  const QVector<Row> rows = rowsOf(group);
  if (group.wide && sideBySide(grid, rows)) return box;
  const bool split = !group.wide && rows.size() > kRowsPerColumn;
  const int half = split ? int(rows.size() + 1) / 2 : int(rows.size());
  addRows(grid, rows, 0, half, 0);
  grid->setColumnStretch(1, 1);
  if (split) {
    grid->setColumnMinimumWidth(2, 16);
    addRows(grid, rows, half, int(rows.size()), 3);
    grid->setColumnStretch(4, 1);
  }
  if (!group.wide) grid->setRowStretch(std::max(half, int(rows.size()) - half), 1);
  return box;
}

}  // namespace

QWidget* buildPageContent(const ControlModel& model, const QString& pagePath) {
  const QVector<Control*> controls = model.onPage(pagePath);
  if (controls.isEmpty()) return nullptr;

  auto* content = new QWidget;
  auto* layout = new QVBoxLayout(content);
  layout->setContentsMargins(8, 8, 8, 8);
  layout->setSpacing(8);
  bool anyWide = false;
  // Small boxes go into up to three columns; a wide box closes the columns and spans the page.
  ColumnsLayout* columns = nullptr;
  for (const Group& g : groupsOf(controls)) {
    QGroupBox* box = buildGroup(g);
    if (g.wide) {
      columns = nullptr;
      anyWide = true;
      layout->addWidget(box, 1);
      continue;
    }
    if (!columns) {
      columns = new ColumnsLayout(kColumns, 8);
      layout->addLayout(columns);
    }
    columns->addWidget(box);
  }
  if (!anyWide) layout->addStretch(1);

  auto* scroll = new QScrollArea;
  scroll->setObjectName("page:" + pagePath);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidgetResizable(true);
  scroll->setWidget(content);
  // The page's own background shows through, as on pages without a scroll area.
  scroll->viewport()->setAutoFillBackground(false);
  content->setAutoFillBackground(false);
  return scroll;
}

}  // namespace qelm
