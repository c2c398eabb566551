#pragma once
// The loudness processor's renders: its render buttons and menu items, the balance's and the gain's
// finishing boxes, and the loudness scans of what a pass plays.

#include "core/control_model.h"
#include "core/status.h"
#include "processors/loudness/loudness_processor.h"
#include "processors/render/processor_passes.h"
#include "processors/render/renders.h"

namespace qelm {

class LoudnessPasses final : public ProcessorPasses {
 public:
  LoudnessPasses(ControlModel& model, Status& status, Renders& renders, LoudnessProcessor& loudness);

  void prepare(RenderKind) override {}
  // A loudness pass normalises its working copy as its conversions.
  bool normaliseBefore(RenderKind kind) const override { return boxesOf(kind).normaliseAfter.isChecked(); }
  void workingCopyMade(RenderKind kind, const QString& played) override {
    loudness_.prepareRender(kind == RenderKind::LoudnessBalance, played);
  }
  // A converted loudness recording's copy in the output folder becomes the loudness input.
  RenderFinishing finishing(RenderKind kind) const override { return boxesOf(kind).ticked(true); }
  void beforeSequence() override {}
  void beforeSecondPass() override {}

 private:
  const FinishingBoxes& boxesOf(RenderKind kind) const {
    return kind == RenderKind::LoudnessBalance ? balance_ : gain_;
  }

  LoudnessProcessor& loudness_;
  FinishingBoxes balance_, gain_;
};

}  // namespace qelm
