/*
 * Computes the logarithmic frequency grid once and copies it into spectra as floats.
 */
#include "analysis/frequency_grid.h"

#include <cmath>

namespace qelm {

// Point 1 is about 5.25 Hz; point 1000 has exponent 1200/1200 and gives 20000 Hz.
double analysisFrequency(int i) { return std::exp(std::log(20000.0) * (200.0 + i) / 1200.0); }

void FrequencyGrid::create() {
  f_.fill(0.0);
  for (int i = 1; i <= kPoints; ++i) f_[i] = analysisFrequency(i);
}

void FrequencyGrid::copyTo(Spectrum& spectrum) const {
  for (int i = 1; i <= kPoints; ++i) spectrum.frequency[i] = float(f_[i]);
}

}  // namespace qelm
