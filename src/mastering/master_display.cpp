#include "mastering/master_display.h"

namespace qelm {

namespace {
const char* kPage = "Audio Master/Audio Master Single Track";
const char* kStages = "Stages";
const char* kStatusNames[6] = {"mastereqofflinestatusx",         "mastereqrecordstatusx",
                               "mastercompressorofflinestatusx", "mastercompressorrecordstatusx",
                               "masterloudnessbalancestatusx",   "masterloudnessgainstatusx"};
const char* kNameNames[6] = {"mastereqofflinenamex",         "mastereqrecordnamex",
                             "mastercompressorofflinenamex", "mastercompressorrecordnamex",
                             "masterloudnessbalancenamex",   "masterloudnessgainnamex"};
const char* kCaptions[6] = {"DSP-EQ Hunting",           "DSP-EQ Recording",     "DSP-Compressor Hunting",
                            "DSP-Compressor Recording", "DSP-Loudness Balance", "DSP-Loudness Gain"};
}  // namespace

MasterDisplay::MasterDisplay(ControlModel& model, Label& counterLabel)
    : activity(model.label({"Mastertimerxtime", "Master Timer", kPage, "Progress"}, "Stopped")),
      timerState(model.label({"Matertimerxstatus", "Timer", kPage, "Progress"}, "Off")),
      batchTimer(model.label({"Masterxtimerxtime", "Batch Timer", kPage, "Progress"}, "0")),
      counter(counterLabel),
      stage(model.label({"masteringx", "Stage", kPage, "Progress"}, "Idle.")),
      output(model.label({"masteringxmp3", "Output", kPage, "Progress"}, "None")),
      process(model.label({"processmaster", "Process", kPage, "Progress"}, "QELM is Idle.")),
      endFile(model.label({"MasterEndFilex", "Master File", kPage, "Files"}, "None")),
      endFileMp3(model.label({"MasterEndFilexmp3", "Output File", kPage, "Files"}, "None")),
      sourceFile(model.label({"MasterSourceFilex", "Source Analysis", kPage, "Files"}, "None")),
      audioFile(model.label({"MasterAudioFilex", "Audio File", kPage, "Files"}, "None")) {
  for (int k = 0; k < 6; ++k) {
    stageStatus[std::size_t(k)] = &model.label({kStatusNames[k], kCaptions[k], kPage, kStages}, "None");
    stageName[std::size_t(k)] = &model.label({kNameNames[k], "", kPage, kStages}, "None");
  }
}

void MasterDisplay::stageLabels(int first, int last, const QString& text) {
  for (int k = first; k <= last; ++k) {
    stageStatus[std::size_t(k)]->setText(text);
    stageName[std::size_t(k)]->setText(text);
  }
}

void MasterDisplay::allNone() {
  stageLabels(0, 5, "None");
  for (Label* l : {&stage, &output, &endFile, &endFileMp3, &sourceFile, &audioFile}) l->setText("None");
}

}  // namespace qelm
