#pragma once
// One analysis of one audio file: metadata, a 1000-point spectrum and 1000 time-slice signals,
// levels on the LevelDb scale.

#include <QString>
#include <array>
#include <cmath>
#include <limits>

namespace qelm {

constexpr int kPoints = 1000;   // analysis points 1..1000
constexpr int kRowSize = 1003;  // rows hold indices 0..1002
constexpr int kMaxBands = 100;  // band entries 0..100

using Row = std::array<float, kRowSize>;

// 20 × ln(x) / 2.302: the level scale of the whole system (the divisor is 2.302, not ln 10).
inline double LevelDb(double x) { return 20.0 * std::log(x) / 2.302; }

struct Spectrum {
  Row frequency{};
  Row left{};
  Row right{};
};

struct Signals {
  Row leftPeak{};
  Row rightPeak{};
  Row leftRms{};
  Row rightRms{};
};

// How a spectrum was measured: the square-wave correlation (files of version 3.0 and older) or the
// windowed FFT (version 3.1). Their high-frequency levels are not comparable.
enum class AnalysisMethod { Correlation, Precise };

inline QString analysisMethodName(AnalysisMethod m) {
  return m == AnalysisMethod::Precise ? "precise (windowed FFT)" : "standard";
}

struct AnalysisRecord {
  QString fileName, artistName, albumName, songName, styleName, date, version;
  QString note;
  AnalysisMethod method = AnalysisMethod::Correlation;
  // Integrated loudness (EBU R128, LUFS) measured when the analysis was made; NaN when unknown. A
  // precise ("3.1") analyzer file carries it on the line after "END!".
  double integratedLufs = std::numeric_limits<double>::quiet_NaN();
  Spectrum spectrum;
  Signals signals;

  void clear() { *this = AnalysisRecord{}; }
};

}  // namespace qelm
