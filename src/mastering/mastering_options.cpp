#include "mastering/mastering_options.h"

namespace qelm {

void declareMasteringOptions(ControlModel& model) {
  const char* page = "Options/QELM Mastering Options";
  const char* streaming = "Options/QELM Mastering LUFS for Streaming Services";
  model.sharedCheckBox({"QELMfollowTabs", "While QELM is Mastering, follow Displays and Tabs", page, "Mastering"}, true);
  model.sharedCheckBox({"MasterEndLoudness03", "End master loudess at -0.3 dB (else near 0 dB)", page, "Mastering"},
                       false);
  model.sharedCheckBox({"ProcessorEasy", "Save Processor Time while QELM Mastering is Busy", page, "Mastering"}, true);
  model.sharedCheckBox({"MasteringDocSave", "Save Mastering Document after Mastering", page, "Mastering Document"},
                       true);
  model.sharedCheckBox(
      {"MasteringRefSave", "Save Mastering File(s) with Reference Filename", page, "Mastering Document"}, true);
  model.sharedCheckBox({"MasterToMP3", "Convert QELM Mastered Audio File to MP3", page, "Master Outputs"}, true);
  model.sharedCheckBox({"MastertoWAV16", "Convert _Master to 16 Bit WAV", page, "Master Outputs"}, true);
  model.sharedCheckBox({"MastertoWAV24", "Convert _Master to 24 Bit WAV", page, "Master Outputs"}, true);
  model.sharedCheckBox({"MastertoWAV32", "Convert _Master to 32 Bit WAV", page, "Master Outputs"}, true);
  model.sharedCheckBox({"L1searchonlufsS", "Hunt for LUFS levels for Streaming Services", streaming, "Streaming"},
                       false);
  model.sharedCheckBox(
      {"L1searchonlufsSadjust", "Mastering for Streaming (Off for QELM Loudness)", streaming, "Streaming"}, false);
}

}  // namespace qelm
