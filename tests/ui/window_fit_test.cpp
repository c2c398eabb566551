// The window at the sizes a small screen gives it: the buttons of every page show their whole
// captions, and the mastering buttons say what each does.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>

#include "app/session_rig.h"
#include "core/page_tree.h"
#include "ui/columns_layout.h"
#include "ui/main_window.h"

using namespace qelm;

namespace {

void settle() {
  for (int i = 0; i < 4; ++i) QApplication::processEvents();
}

// What is wrong with a shown button: its caption wider than the button, or the button cut off by
// the page it scrolls in.
QString problem(const QPushButton& b, const QWidget& window) {
  const int caption = b.fontMetrics().horizontalAdvance(b.text());
  if (b.width() < b.sizeHint().width())
    return QString("caption %1 px wide in a button of %2 px (needs %3)").arg(caption).arg(b.width()).arg(
        b.sizeHint().width());
  for (const QWidget* w = b.parentWidget(); w && w != &window; w = w->parentWidget()) {
    const auto* scroll = qobject_cast<const QScrollArea*>(w);
    if (!scroll || !scroll->viewport()->isAncestorOf(&b)) continue;
    const QRect shown = scroll->viewport()->rect();
    const QRect at(b.mapTo(scroll->viewport(), QPoint(0, 0)), b.size());
    if (at.left() < shown.left() || at.right() > shown.right())
      return QString("button at x %1..%2 of a page %3 px wide").arg(at.left()).arg(at.right()).arg(shown.width());
  }
  return {};
}

}  // namespace

TEST(WindowFit, TheButtonsOfEveryPageShowTheirCaptionsAt1280x800And1024x768) {
  test::SessionRig<> rig;
  MainWindow window(rig.session.model);
  for (const QSize size : {QSize(1280, 800), QSize(1024, 768)}) {
    window.resize(size);
    window.show();
    settle();
    QStringList problems;
    int quickStart = 0;
    for (const QString& page : allPagePaths()) {
      window.showFirstPages();
      ASSERT_TRUE(window.showPage(page)) << page.toStdString();
      settle();
      for (const QPushButton* b : window.findChildren<QPushButton*>()) {
        if (!b->isVisible() || b->text().isEmpty()) continue;
        if (page == "Quick Start") ++quickStart;
        const QString why = problem(*b, window);
        if (!why.isEmpty()) problems << page + ": \"" + b->text() + "\": " + why;
      }
    }
    problems.removeDuplicates();
    EXPECT_EQ(quickStart, 5 + 2);  // the page's five, the status bar's state button and Stop
    EXPECT_TRUE(problems.isEmpty()) << size.width() << "x" << size.height() << "\n"
                                    << problems.join('\n').toStdString();
  }
}

// Boxes that cannot stand side by side at their narrowest reflow into fewer columns, each box
// whole, inside the width and clear of the others.
TEST(WindowFit, BoxesReflowIntoFewerColumnsWhenTheWidthRunsOut) {
  struct Case {
    QVector<int> minWidths;
    int width;
    int columns;
  };
  const Case cases[] = {
      {{300, 300, 300, 300}, 1000, 3},  // 3 x 300 + 2 gaps fit
      {{300, 300, 300, 300}, 900, 2},
      {{300, 300, 300, 300}, 500, 1},
      {{600, 200, 200, 200}, 1000, 2},  // the wide box's column plus two narrow ones do not fit
      {{600, 200, 200, 200}, 1040, 3},
      {{200}, 1000, 3},                 // one box keeps the width of one of three columns
  };
  for (const Case& c : cases) {
    QWidget page;
    auto* columns = new ColumnsLayout(3, 8);
    page.setLayout(columns);
    QVector<QWidget*> boxes;
    for (int i = 0; i < c.minWidths.size(); ++i) {
      auto* box = new QWidget;
      box->setMinimumWidth(c.minWidths[i]);
      box->setFixedHeight(i == 0 ? 100 : 50);
      columns->addWidget(box);
      boxes << box;
    }
    const QString at = QString("width %1, boxes %2").arg(c.width).arg(c.minWidths.size());
    EXPECT_EQ(columns->columnsAt(c.width), c.columns) << at.toStdString();
    const int height = columns->heightForWidth(c.width);
    columns->setGeometry(QRect(0, 0, c.width, height));
    QSet<int> lefts;
    for (int i = 0; i < boxes.size(); ++i) {
      const QRect r = boxes[i]->geometry();
      lefts.insert(r.left());
      EXPECT_GE(r.width(), c.minWidths[i]) << at.toStdString();
      EXPECT_TRUE(QRect(0, 0, c.width, height).contains(r)) << at.toStdString() << " box " << i;
      for (int j = 0; j < i; ++j) EXPECT_FALSE(r.intersects(boxes[j]->geometry())) << at.toStdString();
    }
    EXPECT_EQ(lefts.size(), std::min(c.columns, int(boxes.size()))) << at.toStdString();
  }
}

TEST(WindowFit, TheMasteringButtonsSayWhatEachDoes) {
  test::SessionRig<> rig;
  QStringList hints;
  for (const char* name : {"Button127", "Button305", "Button178", "Button160"}) {
    const Button* b = rig.session.model.findAs<Button>(name);
    ASSERT_NE(b, nullptr) << name;
    EXPECT_TRUE(b->hint().contains("Reference")) << name;
    hints << b->hint();
  }
  hints.removeDuplicates();
  EXPECT_EQ(hints.size(), 4) << "each says how it differs";
  EXPECT_TRUE(rig.session.model.findAs<Button>("Button178")->hint().contains("two messages"));
}
