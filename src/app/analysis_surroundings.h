#pragma once
// The session's answers to what the analyser shows, follows and asks of the parts built above the
// analysis: the mastering options and displays, the batch list's item, the suggestions' mastering
// state and grids, the EQ player's normalise box, the converter, the sequencer and the players. The session builds
// these parts after the analyser and analyses nothing while it builds them, so the references are only read once they
// stand.

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "analysis/analyser.h"
#include "processors/transport.h"
#include "mastering/batch_list.h"
#include "mastering/master_display.h"
#include "mastering/mastering_options.h"
#include "mastering/sequencer.h"
#include "suggest/recalculation.h"
#include "suggest/suggestion_grids.h"
#include "tools/converter.h"

namespace qelm {

class SessionAnalysisSurroundings final : public AnalysisSurroundings {
 public:
  SessionAnalysisSurroundings(const MasteringOptions& options, Transport& transport, MasterDisplay& display,
                              BatchList& batch, Recalculation& recalculation, SuggestionGrids& grids,
                              Converter& converter, MasteringSequencer& sequencer)
      : options_(options),
        transport_(transport),
        display_(display),
        batch_(batch),
        recalculation_(recalculation),
        grids_(grids),
        converter_(converter),
        sequencer_(sequencer) {}

  bool followTabs() const override { return options_.followTabs.isChecked(); }
  bool normaliseImport() const override { return transport_.eq->normaliseBox.isChecked(); }
  void showMasteringProcess(const QString& text) const override { display_.process.setText(text); }
  void showAnalysedFile(const QString& text) const override {
    batch_.sourceItem.setText(text);
    display_.audioFile.setText(text);
  }
  void showSuggestionsState(const QString& text) const override { recalculation_.masteringStatusLabel().setText(text); }
  void refreshSuggestionGrids() override { grids_.RefreshSuggestionGrids(); }
  // Every audio file the analysis reads goes through the converter: a 16-bit 44100 Hz stereo WAV.
  QString convertToWav(const QString& source, const QString& destination, bool normalise) override {
    QFile::remove(destination);
    QDir().mkpath(QFileInfo(destination).absolutePath());
    return converter_.ConvertToWav(source, destination, normalise, 16, "." + QFileInfo(source).suffix()) ? destination
                                                                                                         : QString();
  }
  void stopMastering() override { sequencer_.StopMastering(); }
  void stopPlayers() override { transport_.stopPlayers(); }

 private:
  const MasteringOptions& options_;
  Transport& transport_;
  MasterDisplay& display_;
  BatchList& batch_;
  Recalculation& recalculation_;
  SuggestionGrids& grids_;
  Converter& converter_;
  MasteringSequencer& sequencer_;
};

}  // namespace qelm
