#pragma once
// One processor's side of its renders: what it readies before a pass and once the pass's working
// copy is made, the conversions its boxes ask of a recording, and what its automatic sequence does
// before its first pass and between its two. Each processor's folder has one; the renders ask it.

#include <QString>

#include "core/control_model.h"
#include "core/processing_state.h"
#include "core/status.h"
#include "processors/render/render_runner.h"

namespace qelm {

class ProcessorPasses {
 public:
  // Before the pass's input is taken.
  virtual void prepare(RenderKind kind) = 0;
  virtual bool normaliseBefore(RenderKind kind) const = 0;
  // The working copy is made; `played` is what the pass plays.
  virtual void workingCopyMade(RenderKind kind, const QString& played) = 0;
  // The conversions the boxes tick now (the renders add what is forced).
  virtual RenderFinishing finishing(RenderKind kind) const = 0;
  virtual void beforeSequence() = 0;
  virtual void beforeSecondPass() = 0;

 protected:
  ~ProcessorPasses() = default;
};

// The group of the finishing boxes on each processor's options page.
inline constexpr const char* kFinishingGroup = "Finishing";

// A processor's finishing boxes on its options page.
struct FinishingBoxes {
  CheckBox &mp3, &wav16, &wav32, &normaliseAfter;
  RenderFinishing ticked(bool loudnessFile = false) const {
    return {mp3.isChecked(), wav16.isChecked(), wav32.isChecked(), normaliseAfter.isChecked(), false, loudnessFile};
  }
};

}  // namespace qelm
