#pragma once
// The compressor's on-target time options, hunting's repeat limit and the loudness processor's
// mono and chart-line boxes.

#include <array>
#include <atomic>

#include "core/control_model.h"

namespace qelm {

// The loudness processor's "Mono Mode" and chart-line boxes, which the peak and RMS scan follows.
struct LoudnessScanOptions {
  explicit LoudnessScanOptions(ControlModel& model);
  CheckBox& mono;        // DSPloudnessmono
  CheckBox& chartLines;  // DSPloudnessChartLines
};

// The AGC's on-target time options "1 Second", "5 Seconds", "10 Seconds", "30 Seconds", "1 Minute".
std::array<RadioButton*, 5> agcTimeOptions(ControlModel& model);

// Compressor hunting's repeat limit: the value of `HuntRepeatSetup`, clamped to 2..100.
class HuntRepeatLimit {
 public:
  explicit HuntRepeatLimit(ControlModel& model);
  int limit() const { return limit_.load(); }
  // Sets the limit (clamped) and shows it in the field.
  void set(int limit);

 private:
  void fromField();
  Edit& field_;
  std::atomic<int> limit_{3};
};

}  // namespace qelm
