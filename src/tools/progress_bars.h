#pragma once
// The three progress bars long conversions move (declared by the status module).

#include "core/control_model.h"
#include "core/control_names.h"

namespace qelm {

class ProgressBars {
 public:
  explicit ProgressBars(const ControlModel& model)
      : bars_{model.findAs<ProgressBar>(names::kProgressbar2), model.findAs<ProgressBar>(names::kMasterprogressbar),
              model.findAs<ProgressBar>(names::kMasterProgressBar2)} {}
  void set(int position) const {
    for (ProgressBar* b : bars_)
      if (b) b->setPosition(position);
  }

 private:
  ProgressBar* bars_[3];
};

}  // namespace qelm
