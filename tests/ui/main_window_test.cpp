// Page tree, page switching, tab look, status bar and menu of the main window.
#include <gtest/gtest.h>

#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <functional>

#include "sample_window.h"

namespace qelm {
namespace {

using test::SampleWindow;
using test::settle;

// The two string lists are compared whole, so a missing, extra, renamed or swapped page fails
// here. Other tests address main pages by index (6, 8), which holds only while this order does.
TEST(MainWindowTest, MainPagesInFixedOrderWithTheirCaptions) {
  SampleWindow s;
  QTabWidget* main = s.window->pageControl("QELMmainTab");
  ASSERT_NE(main, nullptr);
  EXPECT_EQ(s.window->objectName(), "TForm1");
  EXPECT_EQ(s.window->centralWidget(), main);
  const QStringList expected = {"Quick Start",
                                "Audio Master",
                                "Batch Master",
                                "Analyzer Files",
                                "Analyzer Suggestion",
                                "DSP-EQ Processor",
                                "DSP-Compressor Processor",
                                "DSP-Loudness Processor",
                                "Options",
                                "Audio Tools",
                                "Browser",
                                "About"};
  QStringList shown;
  for (int i = 0; i < main->count(); ++i) shown << main->tabText(i);
  EXPECT_EQ(shown, expected);
}

// The expected tree comes from mainPageTree(), and each node is looked up by name in the window
// and compared with its tab widget page by page.
TEST(MainWindowTest, EveryNestedPageControlHoldsItsPagesInOrder) {
  SampleWindow s;
  int checked = 0;
  // A std::function, because the lambda calls itself. It returns void, as ASSERT_ needs; a failed
  // ASSERT_ leaves only the current call, and the walk goes on with the caller's next node.
  std::function<void(const PageControlNode&)> walk = [&](const PageControlNode& node) {
    QTabWidget* tabs = s.window->pageControl(node.name);
    ASSERT_NE(tabs, nullptr) << node.name.toStdString();
    ASSERT_EQ(tabs->count(), node.pages.size()) << node.name.toStdString();
    for (int i = 0; i < node.pages.size(); ++i) {
      EXPECT_EQ(tabs->tabText(i), node.pages[i].caption) << node.name.toStdString();
      // A nested page control sits on the page that holds it.
      for (const PageControlNode& nested : node.pages[i].controls)
        EXPECT_TRUE(tabs->widget(i)->isAncestorOf(s.window->pageControl(nested.name))) << nested.name.toStdString();
      // Children are walked before their parent is counted.
      for (const PageControlNode& nested : node.pages[i].controls) walk(nested);
    }
    // Reached only when the control exists and its page count fits, so a node that stopped early
    // leaves the total short.
    ++checked;
  };
  walk(mainPageTree());
  // Ties the tree to the flat list: a control known to one but not the other makes the two numbers
  // differ.
  EXPECT_EQ(checked, allPageControls().size());
  // Tab indexes start at 0, so index 7 is the eighth band.
  EXPECT_EQ(s.window->pageControl("CompressorBandsTab")->tabText(7), "Multiband 8");
  EXPECT_EQ(s.window->pageControl("AboutTab")->tabText(5), "How to Mix ?");
}

// The two directions differ in timing: a change in the model is seen in the window after settle(),
// while a change in the window is expected in the model at once.
TEST(MainWindowTest, PageSelectionFollowsTheModelBothWays) {
  SampleWindow s;
  QTabWidget* main = s.window->pageControl("QELMmainTab");
  // Model to window: the sequencer switches pages by index.
  s.model.mainTab().setIndex(6);
  settle();
  EXPECT_EQ(main->currentIndex(), 6);
  EXPECT_EQ(main->tabText(main->currentIndex()), "DSP-Compressor Processor");
  // Window to model.
  main->setCurrentIndex(8);
  // There is no settle() before this check, so the tab change has to reach the model within
  // setCurrentIndex itself.
  EXPECT_EQ(s.model.mainTab().index(), 8);

  // showPage switches every page control on the way down.
  ASSERT_TRUE(s.window->showPage("DSP-Compressor Processor/DSP-Compressor Controls/Multiband 5"));
  // Each part of the path sets one page control: the main tab goes to 6, the lower tab to 1, and
  // "Multiband 5" is index 4 counting from 0.
  EXPECT_EQ(s.model.mainTab().index(), 6);
  EXPECT_EQ(s.model.pageControl("CompressorLowerTab")->index(), 1);
  EXPECT_EQ(s.model.pageControl("CompressorBandsTab")->index(), 4);
  // The first part of this path is a real page; one unknown part is enough for showPage to return
  // false.
  EXPECT_FALSE(s.window->showPage("Options/No Such Page"));
  for (const QString& path : allPagePaths()) EXPECT_TRUE(s.window->showPage(path)) << path.toStdString();
}

// The look is changed and then changed back, so the test also catches styling that stays behind
// after the return to plain tabs.
TEST(MainWindowTest, TabPositionAndStyleComeFromThePageControl) {
  SampleWindow s;
  QTabWidget* main = s.window->pageControl("QELMmainTab");
  EXPECT_EQ(main->tabPosition(), QTabWidget::North);
  EXPECT_TRUE(main->tabBar()->styleSheet().isEmpty());
  // Both properties are set before a single settle(), so one round of refreshes has to carry both
  // to the widget.
  s.model.mainTab().setTabPosition("tpBottom");
  s.model.mainTab().setTabStyle("tsButtons");
  settle();
  EXPECT_EQ(main->tabPosition(), QTabWidget::South);
  EXPECT_FALSE(main->tabBar()->styleSheet().isEmpty());
  EXPECT_TRUE(main->documentMode());
  s.model.mainTab().setTabPosition("tpTop");
  s.model.mainTab().setTabStyle("tsTabs");
  settle();
  EXPECT_EQ(main->tabPosition(), QTabWidget::North);
  // Plain tabs mean no style sheet at all, the same state as before the first change.
  EXPECT_TRUE(main->tabBar()->styleSheet().isEmpty());
}

TEST(MainWindowTest, CrowdedPagesScrollInsteadOfGrowingTheWindow) {
  SampleWindow s;
  // The window must really be shown: Qt reports a child such as the scroll bar as visible only
  // when its ancestors are visible too.
  s.window->show();
  ASSERT_TRUE(s.window->showPage("Options/QELM Mastering Options"));
  settle();
  // Taken while the crowded page is current, so its controls would push the hint past 1280 by 800
  // if they were not inside a scroll area.
  const QSize minimum = s.window->minimumSizeHint();
  EXPECT_LE(minimum.width(), 1280);
  EXPECT_LE(minimum.height(), 800);
  // The scroll area's object name is "page:" followed by the page path.
  auto* scroll = s.window->findChild<QScrollArea*>("page:Options/QELM Mastering Options");
  ASSERT_NE(scroll, nullptr);
  EXPECT_TRUE(scroll->verticalScrollBar()->isVisible());
  // A maximum above 0 means the content is taller than the viewport, so there is something to
  // scroll to.
  EXPECT_GT(scroll->verticalScrollBar()->maximum(), 0);
  // Each group caption becomes one box, in the order the groups first appear.
  QStringList boxes;
  // SampleControls puts 40 check boxes under "Mastering", then five edits under each of six
  // groups, then a chart under "Levels": 71 controls, but eight boxes.
  for (QGroupBox* box : scroll->widget()->findChildren<QGroupBox*>()) boxes << box->title();
  EXPECT_EQ(boxes,
            QStringList({"Mastering", "Group 1", "Group 2", "Group 3", "Group 4", "Group 5", "Group 6", "Levels"}));
}

TEST(MainWindowTest, StatusBarShowsTheStatusControls) {
  SampleWindow s;
  QStatusBar* bar = s.window->statusBar();
  auto* line = bar->findChild<QLabel*>("process");
  ASSERT_NE(line, nullptr);
  // The busy text set two calls later replaces this one before the label is read, so the label has
  // to show the latest message.
  s.status.report("QELM Status : Testing the bar.");
  s.status.processingOn();
  s.status.SetBusy();
  settle();
  EXPECT_EQ(line->text(), "QELM Status : Busy please wait... (Do not use QELM until finished!)");
  auto* state = bar->findChild<QPushButton*>("AdvSmoothButtonStatus");
  ASSERT_NE(state, nullptr);
  EXPECT_EQ(state->text(), "QELM is Busy.");
  // QColor::name() gives "#ff0000", so the style sheet must hold the colour in that lower-case hex
  // form.
  EXPECT_TRUE(state->styleSheet().contains(QColor(255, 0, 0).name())) << state->styleSheet().toStdString();
  auto* processing = bar->findChild<QRadioButton*>("Processingbit");
  ASSERT_NE(processing, nullptr);
  EXPECT_TRUE(processing->isChecked());
  for (const char* name :
       {"MMLEDproc1", "ProcessingbitA", "ProcessingbitA1", "AdvCircularProgress1", "AdvCircularProgress2"})
    EXPECT_NE(bar->findChild<QWidget*>(name), nullptr) << name;
  // The status history is on its page, newest line first.
  auto* history = s.window->findChild<QWidget*>("Processlist");
  ASSERT_NE(history, nullptr);
  EXPECT_TRUE(s.window->findChild<QWidget*>("Options/QELM Status")->isAncestorOf(history));
}

// The items come from SampleControls, where the third string of each is the path of its parent
// menu; "QELM Menu/Files" puts the load item one level down.
TEST(MainWindowTest, MenuIsBuiltFromMenuItems) {
  SampleWindow s;
  QMenuBar* bar = s.window->menuBar();
  const QList<QAction*> top = bar->actions();
  ASSERT_EQ(top.size(), 1);
  QMenu* root = top.front()->menu();
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root->title(), "QELM Menu");
  QStringList items;
  for (QAction* a : root->actions()) items << a->text();
  EXPECT_EQ(items, QStringList({"Files", "About QELM"}));
  // "Files" is the first item and has a submenu because another item names it as its parent.
  QMenu* files = root->actions().front()->menu();
  ASSERT_NE(files, nullptr);
  ASSERT_EQ(files->actions().size(), 1);
  int clicks = 0;
  // The reaction is set on the model's item after the window was built, so the action must look it
  // up when triggered. Exactly one click also rules out a doubled connection.
  s.controls.loadSource.setReaction([&] { ++clicks; });
  files->actions().front()->trigger();
  EXPECT_EQ(clicks, 1);
  // Menu mirroring renames the root menu; the window follows.
  s.model.find("QELM1")->setCaption("QELM Status : mirrored");
  settle();
  // The pointer was taken before the rename, so the menu has to be retitled in place and not
  // replaced by a new one.
  EXPECT_EQ(root->title(), "QELM Status : mirrored");
}

}  // namespace
}  // namespace qelm
