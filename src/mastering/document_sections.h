#pragma once
// The lines of the mastering document's sections, built from plain values so that the layout can
// be checked without a running program. Every line is written with CR LF by the document.

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <array>
#include <vector>

namespace qelm {

// One EQ band of the opening section: its label and the suggested gains in dB.
struct DocumentEqBand {
  QString label;
  double left = 0, right = 0;
};

// One compressor band of the suggestion table.
struct DocumentCompressorBand {
  double freq1 = 0, freq2 = 0, mono = 0;
  std::array<double, 2> suggestion{};        // "C Left", "C Right": the AGC's targets
  std::array<double, 2> measured{};          // the AGC's average reduction, dB (negative when reducing)
  std::array<double, 2> kept{32768, 32768};  // the kept thresholds of the AGC
  std::array<bool, 2> quiet{};               // too quiet to measure: neither correct nor incorrect
};

struct DocumentAgcResults {
  QString layoutText;            // the compressor layout selector
  QString thresholdControlText;  // the threshold-control list
  int repeats = 0, repeatLimit = 0;
  std::vector<DocumentCompressorBand> bands;  // bands 1..n
  QString inputLevel, inputBalance;           // the compressor's input level and balance boxes
};

struct DocumentLoudnessResults {
  QString limiterText, targetText;  // the loudness limiter preset and target selectors
  QString endBalance;               // L1suggbalanceallx
  QString preGainText;              // "%2.1f" of the gain kept at the balance render's start
  double balanceGain = 0;           // the pre-gain suggestion of the balance preparation's scan
  double loudnessGain = 0;          // the current suggested gain
  QString endLoudness;              // l1suggloudnessGainx
};

// difference = -S - A: 0 when the AGC met its target of minus the suggestion.
double agcDifference(double suggestion, double measured);
// -|20 ln((kept + 60000) / 92768) / 2.302| dB.
double agcThresholdDb(double kept);
// A channel is incorrect when its difference lies outside -0.707..0.707.
bool agcIncorrect(double difference);

// "(k)\tFreq.: 100 Hz\t\tM: 1.5 dB\t\tL: 1.0 dB\t\tR: 2.0 dB"
QString eqBandLine(int k, const DocumentEqBand& band);
// The seven lines of one band in the opening section's compressor suggestion.
QStringList compressorSuggestionLines(int m, const DocumentCompressorBand& band);
// Lines 2 to 17 of the compressor results section (line 1 is the compressor suggestion text).
QStringList agcResultLines(const DocumentAgcResults& results);
// Lines 2 to 12 of the loudness results section.
QStringList loudnessResultLines(const DocumentLoudnessResults& results);

// Clock time in the system's long time format.
QString longTime(const QDateTime& t);
// Hours, minutes and seconds from start to end, starting again from zero after 24 hours.
QString durationText(const QDateTime& start, const QDateTime& end);
// What follows the view's text in the file: the end mark, the times, the note and the closing block.
QStringList closingLines(const QDateTime& start, const QDateTime& end);
// The first line of the document.
QString documentTitleLine();

// A value that rounds to zero reads "0.0", not "-0.0" ("-0", "-0.00" likewise); other numbers and
// words with a minus are left as they are.
QString withoutNegativeZero(const QString& line);

}  // namespace qelm
