#include "mastering/mastering_options.h"

#include "core/page_paths.h"

namespace qelm {

// Shared boxes: the recalculation, the renders and the options page may have declared them first.
MasteringOptions::MasteringOptions(ControlModel& model)
    : followTabs(model.sharedCheckBox({"QELMfollowTabs", "While QELM is Mastering, follow Displays and Tabs",
                                       pages::kMasteringOptions, "Mastering"},
                                      true)),
      docSave(model.sharedCheckBox({"MasteringDocSave", "Save Mastering Document after Mastering",
                                    pages::kMasteringOptions, "Mastering Document"},
                                   true)),
      refSave(model.sharedCheckBox({"MasteringRefSave", "Save Mastering File(s) with Reference Filename",
                                    pages::kMasteringOptions, "Mastering Document"},
                                   true)),
      toMp3(model.sharedCheckBox(
          {"MasterToMP3", "Convert QELM Mastered Audio File to MP3", pages::kMasteringOptions, "Master Outputs"},
          true)),
      toWav16(model.sharedCheckBox(
          {"MastertoWAV16", "Convert _Master to 16 Bit WAV", pages::kMasteringOptions, "Master Outputs"}, true)),
      toWav24(model.sharedCheckBox(
          {"MastertoWAV24", "Convert _Master to 24 Bit WAV", pages::kMasteringOptions, "Master Outputs"}, true)),
      toWav32(model.sharedCheckBox(
          {"MastertoWAV32", "Convert _Master to 32 Bit WAV", pages::kMasteringOptions, "Master Outputs"}, true)),
      lufsStreamingHunt(model.sharedCheckBox(
          {"L1searchonlufsS", "Hunt for LUFS levels for Streaming Services", pages::kStreamingOptions, "Streaming"},
          false)),
      rmsPeakScan(
          model.sharedCheckBox({"L1searchon", "RMS Peak for Suggestions on  ", pages::kMasteringOptions, ""}, true)),
      faderReset(model.sharedCheckBox(
          {"Masterfaderreset", "Reset Volume Faders for all DSP-Processors", pages::kMasteringOptions, ""}, true)),
      showFileName(
          model.sharedCheckBox({"ShowAudioFilename1", "Show Audio Filename on Top Row", pages::kProgramOptions, ""})) {
  model.sharedCheckBox(
      {"MasterEndLoudness03", "End master loudess at -0.3 dB (else near 0 dB)", pages::kMasteringOptions, "Mastering"},
      false);
  model.sharedCheckBox(
      {"ProcessorEasy", "Save Processor Time while QELM Mastering is Busy", pages::kMasteringOptions, "Mastering"},
      true);
  model.sharedCheckBox({"L1searchonlufsSadjust", "Mastering for Streaming (Off for QELM Loudness)",
                        pages::kStreamingOptions, "Streaming"},
                       false);
}

}  // namespace qelm
