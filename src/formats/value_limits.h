#pragma once
// What a value read from an analysis file may be: wide enough for anything an audio file gives,
// narrow enough that the arithmetic done on it stays finite (a level of -1e39 dB would not).

namespace qelm {

struct ValueRange {
  double low, high;
  bool contains(double v) const { return v >= low && v <= high; }  // false for NaN
};

// Levels, envelopes and curves on the LevelDb scale; 16-bit audio spans about -120..+6 dB.
constexpr ValueRange kLevelRange{-500, 500};
// Frequencies of the analysis grid and of band tables (the grid ends at about 20165 Hz).
constexpr ValueRange kFrequencyRange{0, 100000};
// The analyser's level sums: a level per block, summed over every block of a file.
constexpr ValueRange kLevelSumRange{-1e9, 1e9};
// Per-band EQ values in dB (the suggestion keeps them within -12..+12).
constexpr ValueRange kBandGainRange{-100, 100};

}  // namespace qelm
