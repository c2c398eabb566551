/*
 * Connects the loudness render buttons and menu items to Renders and declares the finishing boxes
 * of the balance and the gain pass. Each reaction is wrapped by `status.reporting` with its status
 * text and then starts a single pass or the whole loudness sequence. Some of the player's buttons
 * call a force function first, whereas the menu items start directly, so entries with similar
 * captions can take different paths.
 */
#include "processors/loudness/loudness_passes.h"

#include "core/page_paths.h"

namespace qelm {

// The four boxes in each group are matched by position: MP3, 16 bit WAV, 32 bit WAV, normalise.
// Swapping two would compile and tie a caption to the wrong step. The reactions hold references to
// `renders` and `status`, so both must outlive the controls.
LoudnessPasses::LoudnessPasses(ControlModel& model, Status& status, Renders& renders, LoudnessProcessor& loudness)
    : loudness_(loudness),
      balance_{
          model.checkBox({"DSPbalanceToMP3", "Convert DSP-Balance to MP3", pages::kLoudnessOptions, kFinishingGroup}),
          model.checkBox(
              {"DSPBalancetoWAV16", "Convert DSP-Balance to 16 Bit WAV", pages::kLoudnessOptions, kFinishingGroup}),
          model.checkBox(
              {"DSPBalancetoWAV32", "Convert DSP-Balance to 32 Bit WAV", pages::kLoudnessOptions, kFinishingGroup}),
          model.checkBox(
              {"DSPloudnessbalanceNormalize", "Normalize After Balance", pages::kLoudnessOptions, kFinishingGroup})},
      gain_{model.checkBox({"DSPgainToMP3", "Convert DSP-Gain to MP3", pages::kLoudnessOptions, kFinishingGroup}),
            model.checkBox(
                {"DSPGaintoWAV16", "Convert DSP-Gain to 16 Bit WAV", pages::kLoudnessOptions, kFinishingGroup}),
            model.checkBox(
                {"DSPGaintoWAV32", "Convert DSP-Gain to 32 Bit WAV", pages::kLoudnessOptions, kFinishingGroup}),
            model.checkBox(
                {"dsploudnessrecordnormalize", "Normalize After Gain", pages::kLoudnessOptions, kFinishingGroup})} {
  const QString menu = "QELM Menu/DSP-Loudness";
  model.button({"", "Record", pages::kLoudnessPlayer, "Render"})
      .setReaction(status.reporting("DSP-Loudness : Processing and Recording.", [&renders] {
        // The force call has to precede the start, so that the sequence begins with what it sets.
        renders.forceFinishing(Processor::Loudness);
        renders.runSequence(Processor::Loudness);
      }));
  model.button({"", "Record Balance", pages::kLoudnessPlayer, "Render"})
      .setReaction(status.reporting("DSP-Loudness : Auto Record Balance.", [&renders, &status] {
        // Forces this one pass, not the finishing of the whole processor as the sequence buttons
        // do.
        renders.forcePass(RenderKind::LoudnessBalance);
        status.report("DSP-Loudness : Balance Processing.");
        renders.start(RenderKind::LoudnessBalance);
      }));
  model.button({"", "Record Gain", pages::kLoudnessPlayer, "Render"})
      .setReaction(status.reporting("DSP-Loudness : Auto Record Gain.", [&renders, &status] {
        renders.forcePass(RenderKind::LoudnessGain);
        status.report("DSP-Loudness : Gain Processing.");
        renders.start(RenderKind::LoudnessGain);
      }));
  // Makes the same two calls as the "Record" button; just the status text differs.
  model.button({"", "Auto Record All", pages::kLoudnessPlayer, "Render"})
      .setReaction(status.reporting("DSP-Loudness : Automatic Recording.", [&renders] {
        renders.forceFinishing(Processor::Loudness);
        renders.runSequence(Processor::Loudness);
      }));
  // No forcePass() here, unlike the "Record Balance" button.
  model.menuItem({"", "Auto Record Balance", menu, ""})
      .setReaction(status.reporting("DSP-Loudness : Balance Processing.",
                                    [&renders] { renders.start(RenderKind::LoudnessBalance); }));
  model.menuItem({"", "Auto Record Gain", menu, ""})
      .setReaction(
          status.reporting("DSP-Loudness : Recording.", [&renders] { renders.start(RenderKind::LoudnessGain); }));
  // Starts the gain pass unforced, like the two menu items around it, and so differs from "Record
  // Gain".
  model.button({"", "Process Audio File", pages::kLoudnessPlayer, "Render"})
      .setReaction(
          status.reporting("DSP-Loudness : Recording.", [&renders] { renders.start(RenderKind::LoudnessGain); }));
  model.menuItem({"", "Record to File", menu, ""})
      .setReaction(
          status.reporting("DSP-Loudness : Recording.", [&renders] { renders.start(RenderKind::LoudnessGain); }));
  // Runs the sequence without forceFinishing(), unlike "Auto Record All".
  model.menuItem({"", "Auto Record DSP-Loudness", menu, ""})
      .setReaction(status.reporting("DSP-Loudness : Auto Processing.",
                                    [&renders] { renders.runSequence(Processor::Loudness); }));
}

}  // namespace qelm
