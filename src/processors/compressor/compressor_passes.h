#pragma once
// The compressor's renders: its render buttons and menu items, its finishing boxes, the AGC's
// hunting set up before the hunting pass and its start values before the automatic sequence, and
// the hunting mode off between the sequence's passes.

#include "core/control_model.h"
#include "core/status.h"
#include "processors/compressor/compressor.h"
#include "processors/render/processor_passes.h"
#include "processors/render/renders.h"
#include "processors/transport.h"

namespace qelm {

class CompressorPasses final : public ProcessorPasses {
 public:
  // `compressor` need not stand yet: it is asked only once a render starts.
  CompressorPasses(ControlModel& model, Status& status, Renders& renders, Compressor& compressor, Transport& transport);

  void prepare(RenderKind kind) override { compressor_.prepareRender(kind); }
  bool normaliseBefore(RenderKind) const override { return normaliseBefore_.isChecked(); }
  void workingCopyMade(RenderKind, const QString&) override {}
  RenderFinishing finishing(RenderKind) const override { return boxes_.ticked(); }
  void beforeSequence() override { compressor_.startAgcFromAnalysis(); }
  void beforeSecondPass() override;

 private:
  Compressor& compressor_;
  Transport& transport_;
  FinishingBoxes boxes_;
  CheckBox& normaliseBefore_;
};

}  // namespace qelm
