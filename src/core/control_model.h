#pragma once
// Every control of the main window, declared once by the module that owns it and found by
// component name or caption. The window is a view over this model.

#include <QHash>
#include <QString>
#include <QVector>
#include <memory>
#include <stdexcept>
#include <vector>

#include "core/control.h"
#include "core/page_tree.h"

namespace qelm {

class ControlModel {
 public:
  ControlModel();
  ~ControlModel();
  ControlModel(const ControlModel&) = delete;
  ControlModel& operator=(const ControlModel&) = delete;

  // Declares a control; the model owns it. A component name may be declared only once.
  template <class T, class... Args>
  T& declare(ControlDecl decl, Args&&... args) {
    auto control = std::make_unique<T>(std::move(decl), std::forward<Args>(args)...);
    T& ref = *control;
    add(std::move(control));
    return ref;
  }

  CheckBox& checkBox(ControlDecl decl, bool checked = false) { return declare<CheckBox>(std::move(decl), checked); }
  // Radio buttons with the same non-empty exclusive group uncheck each other.
  RadioButton& radio(ControlDecl decl, bool checked = false, const QString& exclusiveGroup = QString());
  ComboBox& comboBox(ControlDecl decl, QStringList items, int index = 0) {
    return declare<ComboBox>(std::move(decl), std::move(items), index);
  }
  Edit& edit(ControlDecl decl, QString text = QString()) { return declare<Edit>(std::move(decl), std::move(text)); }
  TrackBar& trackBar(ControlDecl decl, int min, int max, int position) {
    return declare<TrackBar>(std::move(decl), min, max, position);
  }
  Label& label(ControlDecl decl, QString text = QString(), Colour colour = Colour()) {
    return declare<Label>(std::move(decl), std::move(text), colour);
  }
  Led& led(ControlDecl decl, bool on = false, Colour colour = colours::navy()) {
    return declare<Led>(std::move(decl), on, colour);
  }
  ProgressBar& progressBar(ControlDecl decl, int max = 100) { return declare<ProgressBar>(std::move(decl), max); }
  Memo& memo(ControlDecl decl, QStringList lines = {}) { return declare<Memo>(std::move(decl), std::move(lines)); }
  StringGrid& grid(ControlDecl decl, int columns, int rows) {
    return declare<StringGrid>(std::move(decl), columns, rows);
  }
  Chart& chart(ControlDecl decl, int series) { return declare<Chart>(std::move(decl), series); }
  Envelope& envelope(ControlDecl decl) { return declare<Envelope>(std::move(decl)); }
  Spectrogram& spectrogram(ControlDecl decl, int bands) { return declare<Spectrogram>(std::move(decl), bands); }
  Button& button(ControlDecl decl) { return declare<Button>(std::move(decl)); }
  MenuItem& menuItem(ControlDecl decl) { return declare<MenuItem>(std::move(decl)); }
  // A button or an item of "QELM Menu/<path>" that runs `command` when clicked.
  Button& command(ControlDecl decl, std::function<void()> command) {
    Button& b = button(std::move(decl));
    b.setReaction(std::move(command));
    return b;
  }
  MenuItem& menuCommand(const QString& path, const QString& caption, std::function<void()> command) {
    MenuItem& m = menuItem({"", caption, "QELM Menu/" + path, ""});
    m.setReaction(std::move(command));
    return m;
  }

  // By component name (exact).
  Control* find(const QString& name) const;
  template <class T>
  T* findAs(const QString& name) const {
    return dynamic_cast<T*>(find(name));
  }
  // A control another module must have declared already: its absence is a programming error
  // that stops the program with the name (a module built out of order, a mistyped name).
  template <class T>
  T& require(const QString& name) const {
    T* t = findAs<T>(name);
    if (!t) missingControl(name);
    return *t;
  }
  // By caption; "Page/Caption" narrows to controls whose page path holds those page captions.
  QVector<Control*> findByCaption(const QString& qualifiedCaption) const;
  // Component name first, then a unique caption. On failure returns nullptr and says why.
  Control* resolve(const QString& nameOrCaption, QString* error) const;

  const QVector<Control*>& all() const { return order_; }
  QVector<Control*> onPage(const QString& pagePath) const;  // exactly that page, declaration order
  PageControl& mainTab() const { return *mainTab_; }
  PageControl* pageControl(const QString& name) const { return findAs<PageControl>(name); }

 private:
  [[noreturn]] static void missingControl(const QString& name);
  void add(std::unique_ptr<Control> control);
  std::vector<std::unique_ptr<Control>> owned_;
  QVector<Control*> order_;
  QHash<QString, Control*> byName_;
  PageControl* mainTab_ = nullptr;
};

}  // namespace qelm
