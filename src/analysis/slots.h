#pragma once
// The analysis records held side by side for the whole run, whether Source and Reference are
// loaded, and the labels that show it.

#include "formats/analysis_record.h"
#include "core/control_model.h"
#include "core/processing_state.h"

namespace qelm {

class Slots {
 public:
  // The loaded state is kept in `processing`; the labels show the names.
  Slots(ControlModel& model, ProcessingState& processing);

  AnalysisRecord buffer;
  AnalysisRecord source;
  AnalysisRecord reference;
  AnalysisRecord eqSpectrum;           // `EQ Spectrum`: Reference minus Source
  AnalysisRecord referenceParametric;  // spectrum rows only
  AnalysisRecord adjustedReference;    // spectrum rows only
  Spectrum smoothedSource;             // the Source after the chart smoothing
  Spectrum levelSums;                  // the analyser's per-point level sums of its last run

  // Level shifts applied in place to the stored spectra since the slot was loaded (the
  // alignment of Source and Reference). Level offsets and verdicts subtract them, so they keep
  // comparing the files as loaded however often the suggestions are recalculated.
  float sourceLevelShift = 0;
  float referenceLevelShift = 0;

  static QString noSourceText() { return "No Source Loaded."; }
  static QString noReferenceText() { return "No Reference Loaded."; }
  bool sourceLoaded() const { return processing_.sourceLoaded(); }
  bool referenceLoaded() const { return processing_.referenceLoaded(); }
  // A load names the slot's file; the label shows the name. An empty name or the "not loaded"
  // text unloads the slot.
  void setSourceName(const QString& name);
  void setReferenceName(const QString& name);
  // With both loaded and measured by different methods, the warning that says so; else empty.
  QString methodMismatch() const;
  // Display only: writing a label changes nothing but what it shows.
  Label& sourceLabel() { return sourceLoaded_; }
  Label& referenceLabel() { return referenceLoaded_; }
  const Label& sourceLabel() const { return sourceLoaded_; }
  const Label& referenceLabel() const { return referenceLoaded_; }

 private:
  Label& sourceLoaded_;
  Label& referenceLoaded_;
  ProcessingState& processing_;
};

}  // namespace qelm
