// The window at the sizes a small screen gives it: the buttons of the first page show their whole
// captions, and the mastering buttons say what each does.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>

#include "app/session_rig.h"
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

TEST(WindowFit, TheQuickStartButtonsShowTheirCaptionsAt1280x800And1024x768) {
  test::SessionRig<> rig;
  MainWindow window(rig.session.model);
  for (const QSize size : {QSize(1280, 800), QSize(1024, 768)}) {
    window.resize(size);
    window.show();
    settle();
    QStringList problems;
    int checked = 0;
    for (const QString& page : {QString("Quick Start")}) {
      window.showFirstPages();
      ASSERT_TRUE(window.showPage(page)) << page.toStdString();
      settle();
      for (const QPushButton* b : window.findChildren<QPushButton*>()) {
        if (!b->isVisible() || b->text().isEmpty()) continue;
        ++checked;
        const QString why = problem(*b, window);
        if (!why.isEmpty()) problems << page + ": \"" + b->text() + "\": " + why;
      }
    }
    problems.removeDuplicates();
    EXPECT_EQ(checked, 5 + 2);  // the page's five, the status bar's state button and Stop
    EXPECT_TRUE(problems.isEmpty()) << size.width() << "x" << size.height() << "\n"
                                    << problems.join('\n').toStdString();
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
