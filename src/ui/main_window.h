#pragma once
// The main window `TForm1`: a view over the control model. The page control `QELMmainTab` and
// the page controls nested in it follow the fixed page tree; each page shows the controls the
// model places on it; the status bar shows the controls that belong to no page; the menu bar
// shows the menu items.

#include <QHash>
#include <QMainWindow>
#include <functional>

#include "core/control_model.h"

class QTabWidget;

namespace qelm {

class MainWindow : public QMainWindow {
  Q_OBJECT
 public:
  explicit MainWindow(ControlModel& model, QWidget* parent = nullptr);
  std::function<void()> onActivate;
  std::function<void()> onClose;

  // The tab widget of a page control by component name ("QELMmainTab", "AudioMasterTab" ...).
  QTabWidget* pageControl(const QString& name) const { return tabs_.value(name); }
  // Shows the page at `path` ("Options/QELM Status"), switching every page control above it.
  bool showPage(const QString& path);
  // Every page control back to its first page.
  void showFirstPages();

 protected:
  void changeEvent(QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  QTabWidget* buildPages(const PageControlNode& node);
  QWidget* buildPage(const PageNode& page);
  ControlModel& model_;
  QHash<QString, QTabWidget*> tabs_;
};

}  // namespace qelm
