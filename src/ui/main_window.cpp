/*
 * Builds the main window from the control model and the fixed page tree, and keeps its tabs in
 * step with the model. buildPages and buildPage call each other down the tree, and each tab widget
 * is entered in tabs_ under its component name, where showPage and showFirstPages find it later.
 * Bindings carry the model's page index and tab look to the widgets, while a tab change made in
 * the window goes back to the page control with its reaction.
 */
#include "ui/main_window.h"

#include <QCloseEvent>
#include <QEvent>
#include <QMenuBar>
#include <QSplitter>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include "ui/compact_tab_style.h"
#include "ui/control_binding.h"
#include "ui/menu_bar.h"
#include "ui/page_content.h"
#include "ui/status_area.h"

namespace qelm {

namespace {

// "tsButtons": tabs drawn as a row of buttons instead of file-card tabs.
const char* kButtonTabs =
    "QTabBar::tab { border: 1px solid palette(mid); border-radius: 3px; padding: 4px 10px; margin: 2px 2px; "
    "background: palette(button); }"
    "QTabBar::tab:selected { background: palette(highlight); color: palette(highlighted-text); }"
    "QTabBar::tab:hover:!selected { background: palette(light); }";

// Runs at each refresh of the page control, so it compares before setting and leaves an unchanged
// look alone. Any position but "tpBottom" puts the tabs on top, and any style but "tsButtons"
// gives plain tabs.
void applyTabLook(QTabWidget* tabs, const PageControl& pc) {
  const QTabWidget::TabPosition position = pc.tabPosition() == "tpBottom" ? QTabWidget::South : QTabWidget::North;
  if (tabs->tabPosition() != position) tabs->setTabPosition(position);
  const bool buttons = pc.tabStyle() == "tsButtons";
  const QString sheet = buttons ? QString(kButtonTabs) : QString();
  if (tabs->tabBar()->styleSheet() != sheet) {
    tabs->tabBar()->setStyleSheet(sheet);
    tabs->setDocumentMode(buttons);
  }
}

}  // namespace

MainWindow::MainWindow(ControlModel& model, QWidget* parent) : QMainWindow(parent), model_(model) {
  setObjectName("TForm1");
  setWindowTitle(model_.mainTab().windowTitle());
  connect(&model_.mainTab(), &Control::changed, this, [this] {
    const QString title = model_.mainTab().windowTitle();
    if (windowTitle() != title) setWindowTitle(title);
  });
  buildMenuBar(menuBar(), model_);
  setCentralWidget(buildPages(mainPageTree()));
  buildStatusArea(statusBar(), model_);
  resize(1280, 800);
}

QTabWidget* MainWindow::buildPages(const PageControlNode& node) {
  auto* tabs = new QTabWidget;
  tabs->setObjectName(node.name);
  tabs->setUsesScrollButtons(true);
  tabs->tabBar()->setExpanding(false);
  tabs->tabBar()->setStyle(CompactTabStyle::instance());
  tabs_.insert(node.name, tabs);
  // The pages go in before the signal is connected below: adding the first tab makes it current,
  // and that would otherwise reach the model as a user's choice of page 0.
  for (const PageNode& p : node.pages) tabs->addTab(buildPage(p), p.caption);

  if (PageControl* pc = model_.pageControl(node.name)) {
    auto* binding = new ControlBinding(*pc, tabs, [tabs, pc] {
      const int index = pc->index();
      // An index outside the existing tabs is ignored and the current page stays.
      if (index >= 0 && index < tabs->count() && tabs->currentIndex() != index) tabs->setCurrentIndex(index);
      applyTabLook(tabs, *pc);
    });
    connect(tabs, &QTabWidget::currentChanged, tabs, [pc, binding](int index) {
      // Skips changes that the binding itself is making, which would otherwise return to the
      // control as user changes and run its reaction.
      if (!binding->updating()) pc->setIndex(index, Notify::React);
    });
  }
  return tabs;
}

namespace {

// Whether a control that wants room (chart, grid, envelope editor) sits on `path` or below it.
bool holdsRoomyControls(const ControlModel& model, const QString& path, bool below) {
  for (const Control* c : model.all()) {
    const ControlKind k = c->kind();
    if (k != ControlKind::Chart && k != ControlKind::StringGrid && k != ControlKind::Envelope &&
        k != ControlKind::Spectrogram)
      continue;
    // The added slash keeps the match to whole path parts: "Options" covers "Options/QELM Status"
    // but not a page whose name merely starts with "Options".
    if (c->page() == path || (below && c->page().startsWith(path + "/"))) return true;
  }
  return false;
}

}  // namespace

// parts and roomy grow together, so an index means the same part in both. The page's own controls
// come first when there are any, then the nested page controls in tree order. A page with neither
// becomes an empty widget, which keeps tab indexes equal to page indexes.
QWidget* MainWindow::buildPage(const PageNode& page) {
  QVector<QWidget*> parts;
  QVector<bool> roomy;
  if (QWidget* content = buildPageContent(model_, page.path)) {
    parts << content;
    roomy << holdsRoomyControls(model_, page.path, false);
  }
  for (const PageControlNode& nested : page.controls) {
    parts << buildPages(nested);
    bool any = false;
    for (const PageNode& p : nested.pages) any = any || holdsRoomyControls(model_, p.path, true);
    roomy << any;
  }

  auto* widget = new QWidget;
  widget->setObjectName(page.path);
  auto* layout = new QVBoxLayout(widget);
  layout->setContentsMargins(parts.size() > 0 && !page.controls.isEmpty() ? 4 : 0, 4, 4, 4);
  if (parts.size() == 1) {
    layout->addWidget(parts.front());
  } else if (parts.size() > 1) {
    // Upper and lower page controls (and the page's own controls) share the height; the user
    // can move the border between them.
    auto* split = new QSplitter(Qt::Vertical);
    split->setChildrenCollapsible(false);
    for (QWidget* part : parts) split->addWidget(part);
    // The upper part, when it holds charts, grids or envelope editors, is the page's main
    // subject and gets twice the height of the rest.
    QList<int> sizes;
    for (int i = 0; i < parts.size(); ++i) {
      // Only the first part can weigh 2. A roomy first part above one other gets 2000 to 1000, two
      // thirds of the height; if only the second is roomy, they share evenly.
      const int weight = roomy[i] && i == 0 ? 2 : 1;
      split->setStretchFactor(i, weight);
      sizes << weight * 1000;
    }
    // The splitter scales these sizes to the height it has, so only their ratio matters; the
    // stretch factors above govern later resizing.
    split->setSizes(sizes);
    layout->addWidget(split);
  }
  return widget;
}

// Goes through the same signal as a click on a tab, so a page control whose page really changes
// also runs its reaction.
void MainWindow::showFirstPages() {
  for (QTabWidget* tabs : std::as_const(tabs_)) tabs->setCurrentIndex(0);
}

// For "Options/QELM Status" the first round switches the top tabs to "Options" and picks the
// nested page control that leads on; the second finds the page itself. With an unknown path the
// result is false, but the levels that did match stay switched.
bool MainWindow::showPage(const QString& path) {
  // Walk the tree from the top, switching each page control to the page on the way.
  const PageControlNode* node = &mainPageTree();
  bool found = false;
  while (node && !found) {
    const PageControlNode* next = nullptr;
    for (int i = 0; i < node->pages.size(); ++i) {
      const PageNode& p = node->pages[i];
      if (p.path != path && !path.startsWith(p.path + "/")) continue;
      if (QTabWidget* tabs = pageControl(node->name)) tabs->setCurrentIndex(i);
      if (p.path == path) {
        found = true;
        break;
      }
      // A page can hold several page controls; only one with a page on the way to the target is
      // followed. If none has, next stays null and the walk ends.
      for (const PageControlNode& nested : p.controls) {
        for (const PageNode& np : nested.pages)
          if (np.path == path || path.startsWith(np.path + "/")) next = &nested;
      }
      break;
    }
    node = next;
  }
  return found;
}

void MainWindow::changeEvent(QEvent* event) {
  // The event arrives both when the window gains and when it loses activation; the isActiveWindow
  // test lets only the gain through.
  if (event->type() == QEvent::ActivationChange && isActiveWindow() && onActivate) onActivate();
  QMainWindow::changeEvent(event);
}

void MainWindow::closeEvent(QCloseEvent* event) {
  // The callback runs while the window still exists and cannot stop the closing, as the event is
  // accepted afterwards.
  if (onClose) onClose();
  event->accept();
}

}  // namespace qelm
