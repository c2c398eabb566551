/*
 * Obtains the labels that show a mastering run from the control model and writes progress and
 * result texts into them. Two arrays of six labels, status and name, follow the stages from EQ
 * hunting to loudness gain, and one index selects the same stage in both. The other labels show
 * timers, the current process and the files involved. Nothing is computed here; callers supply the
 * texts.
 */
#include "mastering/master_display.h"

#include "core/page_paths.h"

namespace qelm {

namespace {
const char* kStages = "Stages";
// This table and the two below are read with the same index, so an entry added or moved in one
// must be matched in the others.
const char* kStatusNames[6] = {"mastereqofflinestatusx",         "mastereqrecordstatusx",
                               "mastercompressorofflinestatusx", "mastercompressorrecordstatusx",
                               "masterloudnessbalancestatusx",   "masterloudnessgainstatusx"};
const char* kNameNames[6] = {"mastereqofflinenamex",         "mastereqrecordnamex",
                             "mastercompressorofflinenamex", "mastercompressorrecordnamex",
                             "masterloudnessbalancenamex",   "masterloudnessgainnamex"};
const char* kCaptions[6] = {"DSP-EQ Hunting",           "DSP-EQ Recording",     "DSP-Compressor Hunting",
                            "DSP-Compressor Recording", "DSP-Loudness Balance", "DSP-Loudness Gain"};
}  // namespace

// The counter label comes from the caller, while the others come from the model.
MasterDisplay::MasterDisplay(ControlModel& model, Label& counterLabel)
    : activity(model.label({"Mastertimerxtime", "Master Timer", pages::kMasterSingle, "Progress"}, "Stopped")),
      timerState(model.label({"Matertimerxstatus", "Timer", pages::kMasterSingle, "Progress"}, "Off")),
      batchTimer(model.label({"Masterxtimerxtime", "Batch Timer", pages::kMasterSingle, "Progress"}, "0")),
      counter(counterLabel),
      stage(model.label({"masteringx", "Stage", pages::kMasterSingle, "Progress"}, "Idle.")),
      output(model.label({"masteringxmp3", "Output", pages::kMasterSingle, "Progress"}, "None")),
      process(model.label({"processmaster", "Process", pages::kMasterSingle, "Progress"}, "QELM is Idle.")),
      endFile(model.label({"MasterEndFilex", "Master File", pages::kMasterSingle, "Files"}, "None")),
      endFileMp3(model.label({"MasterEndFilexmp3", "Output File", pages::kMasterSingle, "Files"}, "None")),
      sourceFile(model.label({"MasterSourceFilex", "Source Analysis", pages::kMasterSingle, "Files"}, "None")),
      audioFile(model.label({"MasterAudioFilex", "Audio File", pages::kMasterSingle, "Files"}, "None")),
      outputFolder(model.label({"MasterOutputFolderx", "Output Folder", pages::kMasterSingle, "Files"}, "None")) {
  for (int k = 0; k < 6; ++k) {
    // Addresses are kept, so the model's labels must stay in place for as long as this display is
    // used.
    stageStatus[std::size_t(k)] = &model.label({kStatusNames[k], kCaptions[k], pages::kMasterSingle, kStages}, "None");
    stageName[std::size_t(k)] = &model.label({kNameNames[k], "", pages::kMasterSingle, kStages}, "None");
  }
}

// Both ends are included and must lie within 0 to 5, as nothing checks them: 2 and 3 set both
// compressor stages. A first above last changes nothing.
void MasterDisplay::stageLabels(int first, int last, const QString& text) {
  for (int k = first; k <= last; ++k) {
    stageStatus[std::size_t(k)]->setText(text);
    stageName[std::size_t(k)]->setText(text);
  }
}

// Leaves the process text, the timers, the counter and the output folder as they were.
void MasterDisplay::allNone() {
  stageLabels(0, 5, "None");
  for (Label* l : {&stage, &output, &endFile, &endFileMp3, &sourceFile, &audioFile}) l->setText("None");
}

// An empty text shows as "None", so a run without an MP3 can pass an empty string.
void MasterDisplay::showResult(const QString& folder, const QString& masterFile, const QString& mp3) {
  const auto show = [](Label& l, const QString& text) { l.setText(text.isEmpty() ? QString("None") : text); };
  show(outputFolder, folder);
  show(endFile, masterFile);
  show(endFileMp3, mp3);
}

}  // namespace qelm
