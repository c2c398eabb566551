#pragma once
// The fixed grid of analysis frequencies: f[i] = 20000^((200 + i)/1200) Hz, i = 1..1000.

#include "formats/analysis_record.h"

namespace qelm {

class FrequencyGrid {
 public:
  FrequencyGrid() { create(); }
  void create();  // clears and fills points 1..1000
  double operator[](int i) const { return f_[i]; }
  const std::array<double, kRowSize>& values() const { return f_; }
  // Copies the grid into a spectrum's frequency row (points 1..1000).
  void copyTo(Spectrum& spectrum) const;

 private:
  std::array<double, kRowSize> f_{};
};

// The grid frequency of point i by the formula.
double analysisFrequency(int i);

}  // namespace qelm
