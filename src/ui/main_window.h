#pragma once
// The main window `TForm1`: a view over the control model.

#include "core/control_model.h"

#include <QMainWindow>

#include <functional>

class QTabWidget;

namespace qelm {

class MainWindow : public QMainWindow {
  Q_OBJECT
 public:
  explicit MainWindow(ControlModel& model, QWidget* parent = nullptr);
  std::function<void()> onActivate;
  std::function<void()> onClose;

 protected:
  void changeEvent(QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  QTabWidget* buildPages(const PageControlNode& node);
  ControlModel& model_;
};

}  // namespace qelm
