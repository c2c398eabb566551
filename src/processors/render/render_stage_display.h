#pragma once
// What the mastering display shows of the renders while automatic mastering runs: each render's
// stage status ("Busy", "Ok", "Ready") and output name, and the process that runs. The mastering
// display is a later part and implements it; without one nothing is shown.

#include <QString>

namespace qelm {

enum class RenderKind { EqHunting, EqRecording, CompressorHunting, CompressorRecording, LoudnessBalance, LoudnessGain };

class RenderStageDisplay {
 public:
  virtual ~RenderStageDisplay() = default;
  virtual void showStageStatus(RenderKind kind, const QString& text) = 0;
  virtual void showStageName(RenderKind kind, const QString& text) = 0;
  virtual void showProcess(const QString& text) = 0;

  // Shows nothing (a rig without the mastering display).
  static RenderStageDisplay& none();
};

}  // namespace qelm
