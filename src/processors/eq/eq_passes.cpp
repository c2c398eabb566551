/*
 * Connects the EQ's render buttons and menu items to the renders and answers the questions a
 * render asks about its options. Single passes go through start, the automatic run through
 * runSequence, and both are wrapped so that a status text goes with the action. The finishing and
 * normalising boxes are read when asked, so a tick counts from the next query on.
 */
#include "processors/eq/eq_passes.h"

#include "core/control_names.h"
#include "core/page_paths.h"

namespace qelm {

EqPasses::EqPasses(ControlModel& model, Status& status, Renders& renders, EqProcessor& eq, EqSuggestionCopy& copy)
    : eq_(eq),
      copy_(copy),
      boxes_{
          model.checkBox({"DSPEQToMP3", "Convert DSP-EQ to MP3", pages::kEqOptions, kFinishingGroup}),
          model.checkBox({"DSPEQtoWAV16", "Convert DSP-EQ to 16 Bit WAV", pages::kEqOptions, kFinishingGroup}),
          model.checkBox({"DSPEQtoWAV32", "Convert DSP-EQ to 32 Bit WAV", pages::kEqOptions, kFinishingGroup}),
          model.checkBox({"DSPEQnormalizeAfther", "Normalize After Processing.", pages::kEqOptions, kFinishingGroup})},
      normaliseBefore_(model.checkBox(
          {"DSPEQnormalizeBefore", "Normalize Before Processing.", pages::kEqOptions, kFinishingGroup})) {
  const QString menu = QString("QELM Menu/") + menus::kDspEq;
  // Only this button calls forceFinishing before the recording starts. "Process Audio File" and
  // the menu item start the same render with the boxes as they stand, although all three share one
  // status text.
  model.button({"", "Record", pages::kEqPlayer, "Render"})
      .setReaction(status.reporting("DSP-EQ : Recording.", [&renders] {
        renders.forceFinishing(Processor::Eq);
        renders.start(RenderKind::EqRecording);
      }));
  model.button({"", "Process Audio File", pages::kEqPlayer, "Render"})
      .setReaction(status.reporting("DSP-EQ : Recording.", [&renders] { renders.start(RenderKind::EqRecording); }));
  model.menuItem({"", "Record to File", menu, ""}).setReaction(status.reporting("DSP-EQ : Recording.", [&renders] {
    renders.start(RenderKind::EqRecording);
  }));
  model.button({"", " Offline Hunting", pages::kEqPlayer, "Render"})
      .setReaction(status.reporting("DSP-EQ : Hunting for Peak and RMS Levels.",
                                    [&renders] { renders.start(RenderKind::EqHunting); }));
  model.menuItem({"", "Offline Hunting", menu, ""})
      .setReaction(status.reporting("DSP-EQ : Hunting EQ Peak and RMS Levels.",
                                    [&renders] { renders.start(RenderKind::EqHunting); }));
  // As with Record, the button forces the finishing first and its menu counterpart does not.
  model.button({"", "Auto Record EQ", pages::kEqPlayer, "Render"})
      .setReaction(status.reporting("DSP-EQ : Auto Recording.", [&renders] {
        renders.forceFinishing(Processor::Eq);
        renders.runSequence(Processor::Eq);
      }));
  model.menuItem({"", "Auto Record DSP-EQ", menu, ""})
      .setReaction(status.reporting("DSP-EQ : Auto Processing.", [&renders] { renders.runSequence(Processor::Eq); }));
}

void EqPasses::prepare(RenderKind kind) {
  // Only a hunting pass may start from reset faders. A recording keeps their positions, including
  // what the hunting step lowered, since that is the result it is meant to use.
  if (kind == RenderKind::EqHunting && eq_.faderReset.isChecked()) eq_.resetFadersForHunting();
}

}  // namespace qelm
