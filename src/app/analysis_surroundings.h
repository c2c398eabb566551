#pragma once
// The session's answers to what the analyser shows and follows of the parts built above the
// analysis: the mastering options and displays, the batch list's item, the suggestions' mastering
// state and the EQ player's normalise box. The session builds these parts after the analyser and
// analyses nothing while it builds them, so the references are only read once they stand.

#include "analysis/analyser.h"
#include "dsp/transport.h"
#include "mastering/batch_list.h"
#include "mastering/master_display.h"
#include "mastering/mastering_options.h"
#include "suggest/recalculation.h"

namespace qelm {

class SessionAnalysisSurroundings final : public AnalysisSurroundings {
 public:
  SessionAnalysisSurroundings(const MasteringOptions& options, const Transport& transport, MasterDisplay& display,
                              BatchList& batch, Recalculation& recalculation)
      : options_(options), transport_(transport), display_(display), batch_(batch), recalculation_(recalculation) {}

  bool followTabs() const override { return options_.followTabs.isChecked(); }
  bool normaliseImport() const override { return transport_.eq->normaliseBox.isChecked(); }
  void showMasteringProcess(const QString& text) const override { display_.process.setText(text); }
  void showAnalysedFile(const QString& text) const override {
    batch_.sourceItem.setText(text);
    display_.audioFile.setText(text);
  }
  void showSuggestionsState(const QString& text) const override { recalculation_.masteringStatusLabel().setText(text); }

 private:
  const MasteringOptions& options_;
  const Transport& transport_;
  MasterDisplay& display_;
  BatchList& batch_;
  Recalculation& recalculation_;
};

}  // namespace qelm
