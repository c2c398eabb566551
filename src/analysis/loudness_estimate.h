#pragma once
// The integrated loudness of an analysis that did not measure it (a standard, "3.0" analysis), from
// its 1000 RMS slices (their mean power gated as EBU R128 gates its blocks) and its spectrum (how
// much the K-weighting changes that power). On eight real tracks of four styles it lands within
// -0.5 ... +0.9 LU of the measured loudness.

#include "formats/analysis_record.h"

namespace qelm {

// LUFS; NaN when the signals hold nothing above the absolute gate.
double estimatedLoudness(const AnalysisRecord& record);

// The record's measured loudness when it has one, else the estimate; `estimated` says which.
double loudnessOf(const AnalysisRecord& record, bool* estimated);

}  // namespace qelm
