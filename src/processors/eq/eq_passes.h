#pragma once
// The EQ's renders: its render buttons and menu items, its finishing boxes, the fader reset before
// hunting, and the copy of the EQ suggestion before its automatic sequence.

#include "core/control_model.h"
#include "core/status.h"
#include "processors/eq/eq_processor.h"
#include "processors/render/processor_passes.h"
#include "processors/render/renders.h"
#include "suggest/eq_copy.h"

namespace qelm {

class EqPasses final : public ProcessorPasses {
 public:
  EqPasses(ControlModel& model, Status& status, Renders& renders, EqProcessor& eq, EqSuggestionCopy& copy);

  void prepare(RenderKind kind) override;
  bool normaliseBefore(RenderKind) const override { return normaliseBefore_.isChecked(); }
  void workingCopyMade(RenderKind, const QString&) override {}
  RenderFinishing finishing(RenderKind) const override { return boxes_.ticked(); }
  void beforeSequence() override { copy_.CopyEqSuggestion(); }
  void beforeSecondPass() override {}

 private:
  EqProcessor& eq_;
  EqSuggestionCopy& copy_;
  FinishingBoxes boxes_;
  CheckBox& normaliseBefore_;
};

}  // namespace qelm
