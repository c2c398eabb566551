#pragma once
// The displays of the page "Audio Master" that the mastering run writes: activity and timer
// texts, the current step, stage and output, the six stage labels with their file names, and the
// result labels.

#include <array>

#include "core/control_model.h"
#include "mastering/render_stage_display.h"
#include "tools/lufs_scanner.h"

namespace qelm {

struct MasterDisplay {
  // `counter` is the analysis' progress label `EQanaCounter`, which the run shares.
  MasterDisplay(ControlModel& model, Label& counter);

  Label& activity;    // Mastertimerxtime
  Label& timerState;  // Matertimerxstatus
  Label& batchTimer;  // Masterxtimerxtime
  Label& counter;     // EQanaCounter
  Label& stage;       // masteringx
  Label& output;      // masteringxmp3
  Label& process;     // processmaster
  // EQ hunting, EQ recording, compressor hunting, compressor recording, balance, gain.
  std::array<Label*, 6> stageStatus{};
  std::array<Label*, 6> stageName{};
  Label& endFile;     // MasterEndFilex
  Label& endFileMp3;  // MasterEndFilexmp3
  Label& sourceFile;  // MasterSourceFilex
  Label& audioFile;   // MasterAudioFilex
  Label& outputFolder;  // MasterOutputFolderx: where the last run's files went

  // After a run: the folder its files went to, the master file (the first WAV made, else the
  // first file) and the MP3. Empty texts leave "None".
  void showResult(const QString& folder, const QString& masterFile, const QString& mp3);

  // The labels of stage k (0..5) show `text`.
  void stageLabels(int first, int last, const QString& text);
  // Every master display label back to "None".
  void allNone();
};

// The renders' stage texts on the display. The session builds it before the display it refers to
// (the renders come first); the renders show nothing while the session is built.
class MasterStageDisplay final : public RenderStageDisplay {
 public:
  explicit MasterStageDisplay(MasterDisplay& display) : display_(display) {}
  void showStageStatus(RenderKind kind, const QString& text) override {
    display_.stageStatus[std::size_t(kind)]->setText(text);
  }
  void showStageName(RenderKind kind, const QString& text) override {
    display_.stageName[std::size_t(kind)]->setText(text);
  }
  void showProcess(const QString& text) override { display_.process.setText(text); }

 private:
  MasterDisplay& display_;
};

// The loudness files' names on the display, built before it as above.
class MasterLoudnessFilesDisplay final : public LoudnessFilesDisplay {
 public:
  explicit MasterLoudnessFilesDisplay(MasterDisplay& display) : display_(display) {}
  void showService(const QString& label) override { display_.output.setText(label); }
  void showWritten(const QString& name) override { display_.endFileMp3.setText(name); }

 private:
  MasterDisplay& display_;
};

}  // namespace qelm
