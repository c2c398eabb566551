#include "ui/main_window.h"

#include <QCloseEvent>
#include <QEvent>
#include <QLabel>
#include <QTabWidget>
#include <QVBoxLayout>

namespace qelm {

MainWindow::MainWindow(ControlModel& model, QWidget* parent) : QMainWindow(parent), model_(model) {
  setObjectName("TForm1");
  setWindowTitle("QELM Sonvarra");
  setCentralWidget(buildPages(mainPageTree()));
  resize(1280, 800);
}

QTabWidget* MainWindow::buildPages(const PageControlNode& node) {
  auto* tabs = new QTabWidget;
  tabs->setObjectName(node.name);
  for (const PageNode& p : node.pages) {
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    for (const PageControlNode& nested : p.controls) layout->addWidget(buildPages(nested));
    if (p.controls.isEmpty()) layout->addStretch();
    tabs->addTab(page, p.caption);
  }
  return tabs;
}

void MainWindow::changeEvent(QEvent* event) {
  if (event->type() == QEvent::ActivationChange && isActiveWindow() && onActivate) onActivate();
  QMainWindow::changeEvent(event);
}

void MainWindow::closeEvent(QCloseEvent* event) {
  if (onClose) onClose();
  event->accept();
}

}  // namespace qelm
