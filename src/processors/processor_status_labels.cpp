/*
 * Turns signals of the processing state into label texts. A pass change updates only the label of
 * its own processor, while a stopped chain resets both. The compressor is held by reference and
 * asked for its mode at each pass change, so it must outlive this object.
 */
#include "processors/processor_status_labels.h"

#include "core/status.h"
#include "processors/compressor/compressor_agc_view.h"

namespace qelm {

ProcessorStatusLabels::ProcessorStatusLabels(ProcessingState& processing, Label& compressorLabel, Label& loudnessLabel,
                                             const Compressor& compressor)
    : compressorLabel_(compressorLabel), loudnessLabel_(loudnessLabel), compressor_(compressor) {
  QObject::connect(&processing, &ProcessingState::passChanged, &context_,
                   [this](Processor p, RenderPass pass) { passChanged(p, pass); });
  // Any chain's stop puts both labels back to idle, whatever they showed.
  QObject::connect(&processing, &ProcessingState::activitySet, &context_, [this](Processor, ChainActivity a) {
    // Other activities leave the labels alone; their texts come from the pass changes.
    if (a != ChainActivity::Stopped) return;
    compressorLabel_.setText(Status::compressorIdleText());
    loudnessLabel_.setText(Status::loudnessIdleText());
  });
}

// Whatever is neither the balance nor the gain pass, including None, gives the idle text.
QString ProcessorStatusLabels::loudnessText(RenderPass pass) {
  return pass == RenderPass::Balance ? "Balancing."
         : pass == RenderPass::Gain  ? "Loudness. "
                                     : Status::loudnessIdleText();
}

void ProcessorStatusLabels::passChanged(Processor p, RenderPass pass) {
  if (p == Processor::Loudness) loudnessLabel_.setText(loudnessText(pass));
  // The mode is read at this moment, so a later mode change shows only with the next pass change.
  if (p == Processor::Compressor)
    compressorLabel_.setText(pass == RenderPass::None ? Status::compressorIdleText()
                                                      : CompressorAgcView::modeText(compressor_.mode()));
}

}  // namespace qelm
