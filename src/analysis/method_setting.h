#pragma once
// The analysis method the user chose ("Precise Analysis (windowed FFT)"), kept in a small settings
// file of our own beside the options file, whose lines are fixed. A change in the window is
// written at once; a missing or unreadable file leaves the standard method.

#include <QString>

#include "core/control_model.h"
#include "core/program_folder.h"
#include "core/status.h"

namespace qelm {

class MethodSetting {
 public:
  MethodSetting(CheckBox& precise, Status& status, const ProgramFolder& folder);

  QString path() const;  // empty without a program folder
  void load();
  bool save();

 private:
  CheckBox& precise_;
  Status& status_;
  const ProgramFolder& folder_;
};

}  // namespace qelm
