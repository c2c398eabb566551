#include "mastering/mastering_options.h"

namespace qelm {

namespace {
const char* kPage = "Options/QELM Mastering Options";
const char* kStreaming = "Options/QELM Mastering LUFS for Streaming Services";
}  // namespace

// Shared boxes: the recalculation, the renders and the options page may have declared them first.
MasteringOptions::MasteringOptions(ControlModel& model)
    : followTabs(model.sharedCheckBox(
          {"QELMfollowTabs", "While QELM is Mastering, follow Displays and Tabs", kPage, "Mastering"}, true)),
      docSave(model.sharedCheckBox(
          {"MasteringDocSave", "Save Mastering Document after Mastering", kPage, "Mastering Document"}, true)),
      refSave(model.sharedCheckBox(
          {"MasteringRefSave", "Save Mastering File(s) with Reference Filename", kPage, "Mastering Document"}, true)),
      toMp3(model.sharedCheckBox({"MasterToMP3", "Convert QELM Mastered Audio File to MP3", kPage, "Master Outputs"},
                                 true)),
      toWav16(model.sharedCheckBox({"MastertoWAV16", "Convert _Master to 16 Bit WAV", kPage, "Master Outputs"}, true)),
      toWav24(model.sharedCheckBox({"MastertoWAV24", "Convert _Master to 24 Bit WAV", kPage, "Master Outputs"}, true)),
      toWav32(model.sharedCheckBox({"MastertoWAV32", "Convert _Master to 32 Bit WAV", kPage, "Master Outputs"}, true)),
      lufsStreamingHunt(model.sharedCheckBox(
          {"L1searchonlufsS", "Hunt for LUFS levels for Streaming Services", kStreaming, "Streaming"}, false)),
      rmsPeakScan(model.sharedCheckBox({"L1searchon", "RMS Peak for Suggestions on  ", kPage, ""}, true)),
      faderReset(
          model.sharedCheckBox({"Masterfaderreset", "Reset Volume Faders for all DSP-Processors", kPage, ""}, true)),
      showFileName(model.sharedCheckBox(
          {"ShowAudioFilename1", "Show Audio Filename on Top Row", "Options/QELM Program Options", ""})) {
  model.sharedCheckBox({"MasterEndLoudness03", "End master loudess at -0.3 dB (else near 0 dB)", kPage, "Mastering"},
                       false);
  model.sharedCheckBox({"ProcessorEasy", "Save Processor Time while QELM Mastering is Busy", kPage, "Mastering"}, true);
  model.sharedCheckBox(
      {"L1searchonlufsSadjust", "Mastering for Streaming (Off for QELM Loudness)", kStreaming, "Streaming"}, false);
}

}  // namespace qelm
