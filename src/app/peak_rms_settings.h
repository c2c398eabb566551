#pragma once
// The session's answers to what the peak and RMS scan follows: the analysis and loudness options,
// the loudness player's normalise box, the mastering options and the mastering output label. The
// session builds these parts after the suggestion engine and scans nothing while it builds them,
// so the references are only read once they stand.

#include "analysis/analysis_options.h"
#include "processors/processor_options.h"
#include "processors/transport.h"
#include "mastering/master_display.h"
#include "mastering/mastering_options.h"
#include "suggest/peak_rms_scan.h"

namespace qelm {

class SessionPeakRmsSettings final : public PeakRmsSettings {
 public:
  SessionPeakRmsSettings(const AnalysisOptions& analysis, const LoudnessScanOptions& loudness,
                         const Transport& transport, const MasteringOptions& mastering, MasterDisplay& display)
      : analysis_(analysis), loudness_(loudness), transport_(transport), mastering_(mastering), display_(display) {}

  bool correctVoids() const override { return analysis_.correctVoid.isChecked(); }
  bool loudnessMono() const override { return loudness_.mono.isChecked(); }
  bool chartLines() const override { return loudness_.chartLines.isChecked(); }
  bool normaliseCopy() const override { return transport_.loudness->normaliseBox.isChecked(); }
  bool followTabs() const override { return mastering_.followTabs.isChecked(); }
  bool huntStreamingLufs() const override { return mastering_.lufsStreamingHunt.isChecked(); }
  bool huntRmsPeak() const override { return mastering_.rmsPeakScan.isChecked(); }
  void showMasteringOutput(const QString& text) const override { display_.output.setText(text); }

 private:
  const AnalysisOptions& analysis_;
  const LoudnessScanOptions& loudness_;
  const Transport& transport_;
  const MasteringOptions& mastering_;
  MasterDisplay& display_;
};

}  // namespace qelm
