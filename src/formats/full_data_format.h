#pragma once
// The full data file (.qfd): a whole working state of the analysis side as text lines. This
// file holds the data and its encoding; `FullDataFile` gathers and applies the state.

#include <QByteArray>
#include <QIODevice>
#include <QString>
#include <array>

#include "formats/analysis_record.h"

namespace qelm {

constexpr int kFullDataSpectra =
    8;  // Buffer, Source, Reference, EQ Spectrum, two EQ curves, compressor curve, level sums
constexpr int kFullDataSignals = 4;  // Buffer, Source, Reference, EQ Spectrum
constexpr int kFullDataMaxCompressorBands = 8;
// A written file is about 1 MB; texts of more than this many characters are cut when written.
constexpr qint64 kMaxFullDataFileBytes = 16 << 20;
constexpr int kMaxFullDataLine = 16384;

struct FullData {
  QString version = "1.2";       // read from line 1; written as 1.2
  std::array<QString, 6> texts;  // Buffer file name, artist, album, song, style, date
  QString sourceLoaded, referenceLoaded;
  QString note;
  std::array<std::array<QString, 10>, 6> names;  // row 0..5, column 0..9
  std::array<Spectrum, kFullDataSpectra> spectra{};
  std::array<Signals, kFullDataSignals> signals{};
  int bandCount = 0;
  std::array<double, kMaxBands + 2> bandTable{};          // 1..N
  std::array<QString, kMaxBands + 1> bandLabels;          // 1..N
  std::array<double, kMaxBands + 2> eqLeft{}, eqRight{};  // per-band EQ values, dB, 1..N
  int compressorBands = 0;                                // L
  // Per band m = 1..L: kept threshold L/R, threshold L/R, attack L/R, release L/R, ratio L/R.
  std::array<std::array<double, 10>, kFullDataMaxCompressorBands + 1> compressor{};
};

// The whole file, lines ending in CR LF.
QByteArray fullDataFileBytes(const FullData& data);

struct FullDataParse {
  enum class Outcome {
    Complete,  // "END!" in place
    NoEnd,     // everything read, the last line is not "END!"
    Damaged,   // ends early, a number is not one or lies outside its range: nothing may be used
  };
  Outcome outcome = Outcome::Damaged;
  FullData data;
  int errorLine = 0;  // 1-based, for Damaged
  QString errorText;
};

// Reads line by line from an open device and stops after "END!".
FullDataParse parseFullDataFile(QIODevice& device);
FullDataParse parseFullDataFile(const QByteArray& bytes);

}  // namespace qelm
