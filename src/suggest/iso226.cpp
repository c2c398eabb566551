/*
 * Computes equal-loudness levels from the ISO 226 parameters and samples one contour into an
 * analysis record used as a weighting spectrum. iso226Spl() finds the table rows around a
 * frequency, has splAt() evaluate each and blends the two levels. iso226WeightingRecord() calls it
 * for each grid point and turns the contour into a level curve.
 */
#include "suggest/iso226.h"

#include <array>
#include <cmath>

#include "analysis/frequency_grid.h"

namespace qelm {

namespace {

struct Iso226Row {
  double f, af, lu, tf;
};

// Rows must rise in frequency: the end checks, the search and the interpolation depend on it.
constexpr std::array<Iso226Row, 29> kTable = {{
    {20, 0.532, -31.6, 78.5},   {25, 0.506, -27.2, 68.7}, {31.5, 0.480, -23.0, 59.5}, {40, 0.455, -19.1, 51.1},
    {50, 0.432, -15.9, 44.0},   {63, 0.409, -13.0, 37.5}, {80, 0.387, -10.3, 31.5},   {100, 0.367, -8.1, 26.5},
    {125, 0.349, -6.2, 22.1},   {160, 0.330, -4.5, 17.9}, {200, 0.315, -3.1, 14.4},   {250, 0.301, -2.0, 11.4},
    {315, 0.288, -1.1, 8.6},    {400, 0.276, -0.4, 6.2},  {500, 0.267, 0.0, 4.4},     {630, 0.259, 0.3, 3.0},
    {800, 0.253, 0.5, 2.2},     {1000, 0.250, 0.0, 2.4},  {1250, 0.246, -2.7, 3.5},   {1600, 0.244, -4.1, 1.7},
    {2000, 0.243, -1.0, -1.3},  {2500, 0.243, 1.7, -4.2}, {3150, 0.243, 2.5, -6.0},   {4000, 0.242, 1.2, -5.4},
    {5000, 0.242, -2.1, -1.5},  {6300, 0.245, -7.1, 6.0}, {8000, 0.254, -11.2, 12.6}, {10000, 0.271, -10.7, 13.9},
    {12500, 0.301, -3.1, 12.3},
}};

// The 1000 Hz row works as a check, because phon and dB agree there: 60 phon yields about 60.0 dB.
double splAt(const Iso226Row& r, double phon) {
  const double af = 4.47e-3 * (std::pow(10.0, 0.025 * phon) - 1.15) +
                    std::pow(0.4 * std::pow(10.0, (r.tf + r.lu) / 10.0 - 9.0), r.af);
  return 10.0 / r.af * std::log10(af) - r.lu + 94.0;
}

}  // namespace

double iso226Spl(double phon, double hz) {
  // Frequencies outside the table take the end row's level. This also keeps zero and negative
  // values away from the logarithm.
  if (hz <= kTable.front().f) return splAt(kTable.front(), phon);
  if (hz >= kTable.back().f) return splAt(kTable.back(), phon);
  for (std::size_t i = 1; i < kTable.size(); ++i) {
    if (hz <= kTable[i].f) {
      // Interpolates along log frequency: 1118 Hz is about halfway between 1000 and 1250 Hz, so t
      // is about 0.5.
      const double t = std::log(hz / kTable[i - 1].f) / std::log(kTable[i].f / kTable[i - 1].f);
      return splAt(kTable[i - 1], phon) + t * (splAt(kTable[i], phon) - splAt(kTable[i - 1], phon));
    }
  }
  return splAt(kTable.back(), phon);
}

AnalysisRecord iso226WeightingRecord() {
  AnalysisRecord r;
  r.fileName = "EQ.qlz";
  r.artistName = "QELM";
  r.albumName = "ISO 226:2003";
  r.songName = "Equal loudness 60 phon";
  r.styleName = "Weighting";
  r.note = "ISO 226:2003 equal-loudness contour at 60 phon on the analysis grid";
  const FrequencyGrid grid;
  grid.copyTo(r.spectrum);
  for (int i = 1; i <= kPoints; ++i) {
    // A contour level equal to kWeightingPhon maps to kWeightingTop; each dB above it subtracts
    // kWeightingScale.
    const float level = float(kWeightingTop - (iso226Spl(kWeightingPhon, grid[i]) - kWeightingPhon) * kWeightingScale);
    r.spectrum.left[i] = r.spectrum.right[i] = level;
  }
  return r;
}

}  // namespace qelm
