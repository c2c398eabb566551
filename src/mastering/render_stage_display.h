#pragma once
// What the master display shows of the passes while a mastering run is on: each pass's
// stage status ("Busy", "Ok", "Ready") and output name, and the process that runs.

#include <QString>

#include "core/processing_state.h"

namespace qelm {

class RenderStageDisplay {
 public:
  virtual ~RenderStageDisplay() = default;
  virtual void showStageStatus(RenderKind kind, const QString& text) = 0;
  virtual void showStageName(RenderKind kind, const QString& text) = 0;
  virtual void showProcess(const QString& text) = 0;
};

}  // namespace qelm
