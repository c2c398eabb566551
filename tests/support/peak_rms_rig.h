#pragma once
// The internal peak/RMS scan on the converters of a laid-out program folder, with the scan
// window's default settings.

#include "suggest/loudness_presets.h"
#include "suggest/peak_rms_scan.h"
#include "support/tools_rig.h"

namespace qelm::test {

struct PeakRmsRig : ToolsRig {
  explicit PeakRmsRig(bool layOut = true) : ToolsRig(layOut) {}
  LoudnessPresets presets{model};
  CheckBox& trueMono = model.checkBox({"Truemono", "True Mono Mode  (No Balancing)", "", ""});
  PeakRmsScan scan{model,
                   status,
                   clock,
                   converter,
                   lufs,
                   presets,
                   trueMono,
                   PeakRmsSettings::windowDefaults(),
                   [this] { return folder; }};
};

}  // namespace qelm::test
