#pragma once
// Equal-loudness contours of ISO 226:2003 and the weighting spectrum derived from them.

#include "formats/analysis_record.h"

namespace qelm {

// Sound pressure level in dB of a tone of `phon` loudness at the 29 standard frequencies
// (20 Hz .. 12.5 kHz); between them linear in log frequency, outside them held at the ends.
double iso226Spl(double phon, double hz);

// The phon level and the level scale the weighting spectrum uses: level = kWeightingTop -
// (SPL - kWeightingPhon) × kWeightingScale, so 1 kHz sits at kWeightingTop and less sensitive
// frequencies lie lower. The EQ weighting adds up to half this level, so the scale keeps that
// correction to a few dB (about -2.5 dB at 20 Hz).
constexpr double kWeightingPhon = 60;
constexpr double kWeightingTop = 0;
constexpr double kWeightingScale = 0.1;

// An analysis record holding that spectrum on the analysis grid (both channels), for EQ.qlz.
AnalysisRecord iso226WeightingRecord();

}  // namespace qelm
