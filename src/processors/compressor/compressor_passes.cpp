/*
 * Ties the compressor's render controls to the render runner and answers the runner's questions
 * about finishing and normalising. The buttons and menu items start either a single render or the
 * automatic sequence, each with its status line. The overridden methods are the way back: they
 * hand the preparation and the change between passes to the compressor and its transport.
 */
#include "processors/compressor/compressor_passes.h"

#include "core/control_names.h"
#include "core/page_paths.h"

namespace qelm {

// The reactions keep a reference to `renders`, and the hunting button also keeps `this`, so both
// must live as long as these controls can react. `boxes_` is filled by position: MP3, 16-bit WAV,
// 32-bit WAV, normalise after.
CompressorPasses::CompressorPasses(ControlModel& model, Status& status, Renders& renders, Compressor& compressor,
                                   Transport& transport)
    : compressor_(compressor),
      transport_(transport),
      boxes_{model.checkBox(
                 {"DSPcompressorToMP3", "Convert DSP-Compressor to MP3", pages::kCompressorOptions, kFinishingGroup}),
             model.checkBox({"DSPCompressortoWAV16", "Convert DSP-Compressor to 16 Bit WAV", pages::kCompressorOptions,
                             kFinishingGroup}),
             model.checkBox({"DSPCompressortoWAV32", "Convert DSP-Compressor to 32 Bit WAV", pages::kCompressorOptions,
                             kFinishingGroup}),
             model.checkBox({"DSPcompressorNormalizeAfther", "Normalize After Processing", pages::kCompressorOptions,
                             kFinishingGroup})},
      normaliseBefore_(model.checkBox({"DSPcompressorNormalizeBefore", "Normalize Before Processing",
                                       pages::kCompressorOptions, kFinishingGroup})) {
  const QString menu = QString("QELM Menu/") + menus::kDspCompressor;
  model.button({"", "Record", pages::kCompressorPlayer, "Render"})
      .setReaction(status.reporting("DSP-Compressor : Recording.", [&renders] {
        // Finishing is forced before the start; "Process Audio File" and the "Record to File" menu
        // item start the same render without this call.
        renders.forceFinishing(Processor::Compressor);
        renders.start(RenderKind::CompressorRecording);
      }));
  model.button({"", "Process Audio File", pages::kCompressorPlayer, "Render"})
      .setReaction(status.reporting("DSP-Compressor : Recording.",
                                    [&renders] { renders.start(RenderKind::CompressorRecording); }));
  model.menuItem({"", "Record to File", menu, ""})
      .setReaction(status.reporting("DSP-Compressor : Recording.",
                                    [&renders] { renders.start(RenderKind::CompressorRecording); }));
  model.menuItem({"", "Offline AGC Hunting", menu, ""})
      .setReaction(status.reporting("DSP-Compressor : AGC Hunting for Peak and RMS Levels.",
                                    [&renders] { renders.start(RenderKind::CompressorHunting); }));
  model.button({"", "Record All", pages::kCompressorPlayer, "Render"})
      .setReaction(status.reporting("DSP-Compressor : Auto Recording.", [&renders] {
        renders.forceFinishing(Processor::Compressor);
        renders.runSequence(Processor::Compressor);
      }));
  model.menuItem({"", "Auto Record DSP-Compression", menu, ""})
      .setReaction(status.reporting("DSP-Compressor : Auto Processing.",
                                    [&renders] { renders.runSequence(Processor::Compressor); }));
  // A hunting pass from the band thresholds' start values, without the sequence's recording.
  model.button({"", "Offline Hunting", pages::kCompressorPlayer, "Render"})
      .setReaction(status.reporting("DSP-Compressor : Hunting for AGC Automatic Gain Settings.", [this, &renders] {
        // Must come before the start so that the pass begins from these values; the "Offline AGC
        // Hunting" menu item starts the same kind of render without them.
        compressor_.takeStartValues();
        renders.start(RenderKind::CompressorHunting);
      }));
}

// Control steps move thresholds only while the mode is Hunting, so it is switched off before the
// next pass, which would otherwise go on shifting the thresholds just found.
void CompressorPasses::beforeSecondPass() {
  compressor_.huntingModeOff();
  transport_.compressor->stop();
}

}  // namespace qelm
