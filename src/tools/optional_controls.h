#pragma once
// Settings read from controls that other modules declare. Until such a module declares its
// control, the setting keeps the value the window is built with.

#include "core/control_model.h"

namespace qelm {

inline bool checkedOr(const ControlModel& model, const QString& name, bool fallback) {
  const auto* box = model.findAs<CheckBox>(name);
  return box ? box->isChecked() : fallback;
}

inline QString textOr(const ControlModel& model, const QString& name, const QString& fallback) {
  if (const auto* e = model.findAs<Edit>(name)) return e->text();
  if (const auto* l = model.findAs<Label>(name)) return l->text();
  return fallback;
}

inline void setLabelIfPresent(const ControlModel& model, const QString& name, const QString& text) {
  if (auto* l = model.findAs<Label>(name)) l->setText(text);
}

}  // namespace qelm
