#pragma once
// An analysis of a flat spectrum around `level` dB with its envelope below it, as tests write them.
#include <cmath>

#include "formats/analysis_record.h"
#include "analysis/frequency_grid.h"

namespace qelm::test {

inline AnalysisRecord levelRecord(const QString& name, float level) {
  AnalysisRecord r;
  r.fileName = name;
  for (int k = 1; k <= kPoints; ++k) {
    r.spectrum.frequency[k] = float(analysisFrequency(k));
    r.spectrum.left[k] = r.spectrum.right[k] = level + float(std::sin(k * 0.05));
    r.signals.leftPeak[k] = r.signals.rightPeak[k] = level / 4;
    r.signals.leftRms[k] = r.signals.rightRms[k] = level / 2;
  }
  return r;
}

}  // namespace qelm::test
