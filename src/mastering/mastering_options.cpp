/*
 * Declares the check boxes of automatic mastering in the control model and binds the struct's
 * references to them, so that other code reads an option as a typed member instead of looking it
 * up by name. Each declaration gives a stored name, a caption, a page and a group, followed by the
 * default state. Boxes built here start ticked, except the two for streaming and the one that
 * matches the Reference's loudness. The file name box is the exception: it arrives ready made and
 * is only bound.
 */
#include "mastering/mastering_options.h"

#include "core/page_paths.h"

namespace qelm {

// Its own boxes are declared here. The recalculation declares the two boxes it ticks again at every run,
// and the renders the file name box, before these options are built.
MasteringOptions::MasteringOptions(ControlModel& model, CheckBox& showFileNameBox)
    : followTabs(model.checkBox({"QELMfollowTabs", "While QELM is Mastering, follow Displays and Tabs",
                                 pages::kMasteringOptions, "Mastering"},
                                true)),
      docSave(model.checkBox({"MasteringDocSave", "Save Mastering Document after Mastering", pages::kMasteringOptions,
                              "Mastering Document"},
                             true)),
      refSave(model.checkBox({"MasteringRefSave", "Save Mastering File(s) with Reference Filename",
                              pages::kMasteringOptions, "Mastering Document"},
                             true)),
      toMp3(model.checkBox(
          {"MasterToMP3", "Convert QELM Mastered Audio File to MP3", pages::kMasteringOptions, "Master Outputs"},
          true)),
      toWav16(model.checkBox(
          {"MastertoWAV16", "Convert _Master to 16 Bit WAV", pages::kMasteringOptions, "Master Outputs"}, true)),
      toWav24(model.checkBox(
          {"MastertoWAV24", "Convert _Master to 24 Bit WAV", pages::kMasteringOptions, "Master Outputs"}, true)),
      toWav32(model.checkBox(
          {"MastertoWAV32", "Convert _Master to 32 Bit WAV", pages::kMasteringOptions, "Master Outputs"}, true)),
      lufsStreamingHunt(model.checkBox(
          {"L1searchonlufsS", "Hunt for LUFS levels for Streaming Services", pages::kStreamingOptions, "Streaming"},
          false)),
      rmsPeakScan(model.checkBox({"L1searchon", "RMS Peak for Suggestions on  ", pages::kMasteringOptions, ""}, true)),
      faderReset(model.checkBox(
          {"Masterfaderreset", "Reset Volume Faders for all DSP-Processors", pages::kMasteringOptions, ""}, true)),
      showFileName(showFileNameBox),
      matchReference(model.checkBox({"MatchReferenceLoudness", "Master to the Loudness of the Reference",
                                     pages::kMasteringOptions, "Master Outputs"},
                                    false)) {
  // Declared for its place on the streaming page only: the struct has no member for this box, so
  // the returned reference is dropped and code that needs its state has to get it through the
  // model.
  model.checkBox({"L1searchonlufsSadjust", "Mastering for Streaming (Off for QELM Loudness)", pages::kStreamingOptions,
                  "Streaming"},
                 false);
}

}  // namespace qelm
