#pragma once
// Message boxes and file dialogs answered by the user with Qt dialogs.

#include "core/dialogs.h"

class QWidget;

namespace qelm {

class WidgetDialogs : public Dialogs {
 public:
  explicit WidgetDialogs(QWidget* parent = nullptr) : parent_(parent) {}
  void setParent(QWidget* parent) { parent_ = parent; }
  void showMessage(const QString& title, const QString& text) override;
  bool ask(const QString& text, bool defaultYes) override;
  QStringList choose(const FileDialogRequest& request) override;

 private:
  QWidget* parent_;
};

}  // namespace qelm
