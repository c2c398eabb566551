/*
 * Turns plain values into the text lines of the mastering document, one QString for each line,
 * with labels and values kept apart by tabs. Numbers pass through one pair of formatting helpers,
 * so gains and frequencies show one decimal and their unit. The compressor results also judge each
 * channel: the difference between target and measurement is computed first, compared with a fixed
 * tolerance, and the verdicts are repeated in a status list after the last band. The functions
 * keep no state between calls, so the same arguments give the same lines.
 */
#include "mastering/document_sections.h"

#include <QRegularExpression>
#include <cmath>

#include "core/numbers.h"

namespace qelm {

namespace {
const QString kTab = "\t";
QString db(double v) { return fmt("%2.1f", v) + " dB"; }
QString hz(double v) { return fmt("%2.1f", v) + " Hz"; }
}  // namespace

// The measured reduction is negative, so a met target cancels out: suggestion 3.0 and measured
// -2.5 give -3.0 + 2.5 = -0.5. Passing a positive reduction would add the two instead.
double agcDifference(double suggestion, double measured) { return -suggestion - measured; }

// Dividing by 2.302, about ln 10, turns the natural logarithm into a decibel value. A kept value
// of 32768 makes the ratio 1 and the result zero; 0 gives 60000 / 92768 = 0.647, about -3.8 dB.
// The outer minus makes values above 32768 negative too. The input must stay above -60000, where
// the logarithm ends.
double agcThresholdDb(double kept) { return -std::abs(20.0 * std::log((kept + 60000.0) / 92768.0) / 2.302); }

bool agcIncorrect(double difference) { return difference > 0.707 || difference < -0.707; }

QString eqBandLine(int k, const DocumentEqBand& b) {
  // The mono figure is the plain mean of the two dB gains, not a mean of powers: 1.0 and 2.0 give
  // 1.5.
  const double m = (b.left + b.right) / 2;
  return "(" + QString::number(k) + ")" + kTab + "Freq.: " + b.label + " Hz" + kTab + kTab + "M: " + db(m) + kTab +
         kTab + "L: " + db(b.left) + kTab + kTab + "R: " + db(b.right);
}

QStringList compressorSuggestionLines(int m, const DocumentCompressorBand& b) {
  // The empty first entry is the blank line that sets this band apart from the text before it.
  return {QString(),
          "Compressor Band   : " + kTab + QString::number(m),
          "Start Frequency   : " + kTab + hz(b.freq1),
          "End Frequency     : " + kTab + hz(b.freq2),
          "Compression Mono  : " + kTab + db(b.mono),
          "Compression Left  : " + kTab + db(b.suggestion[0]),
          "Compression Right : " + kTab + db(b.suggestion[1])};
}

QStringList agcResultLines(const DocumentAgcResults& r) {
  QStringList out{"DSP-Compressor : AGC Results", QString(), r.layoutText, r.thresholdControlText,
                  "Hunting Repeats : " + QString::number(r.repeats) + " / " + QString::number(r.repeatLimit)};
  struct Channel {
    const char *suggestion, *measured, *difference, *threshold, *verdict, *leds, *status;
  };
  // Entry 0 is left and entry 1 is right, the same order as the pairs in DocumentCompressorBand;
  // the loop below uses one index for both.
  static const Channel kChannels[2] = {
      {"Suggestion Left   : ", "Measured Left     : ", "Differences Left  : ", "Threshold Left    : ",
       "AGC Correct Left  : ", "Follow the DSP-Compressor AGC Left Correct Leds.", " L :"},
      {"Suggestion Right  : ", "Measured Right    : ", "Differences Right : ", "Threshold Right   : ",
       "AGC Correct Right : ", "Follow the DSP-Compressor AGC Right Correct Leds.", " R :"},
  };
  // Collected while the bands are written and added after them, so the status list follows the
  // last band. Correct channels add no line here.
  QStringList status;
  int incorrect = 0;
  for (std::size_t i = 0; i < r.bands.size(); ++i) {
    const DocumentCompressorBand& b = r.bands[i];
    const int m = int(i) + 1;
    out << QString();
    if (m > 1) out << QString();
    out << "Compressor band   : " + kTab + QString::number(m) << "Start Frequency   : " + kTab + hz(b.freq1)
        << "End Frequency     : " + kTab + hz(b.freq2) << "Suggestion Mono   : " + kTab + db(b.mono);
    for (int c = 0; c < 2; ++c) {
      const Channel& ch = kChannels[c];
      const double difference = agcDifference(b.suggestion[std::size_t(c)], b.measured[std::size_t(c)]);
      out << ch.suggestion + kTab + db(b.suggestion[std::size_t(c)])
          << ch.measured + kTab + db(b.measured[std::size_t(c)]) << ch.difference + kTab + db(difference)
          << ch.threshold + kTab + db(agcThresholdDb(b.kept[std::size_t(c)]));
      // Tested before the difference, so a quiet channel is neither called incorrect nor counted,
      // although its difference has been printed above.
      if (b.quiet[std::size_t(c)]) {
        out << ch.verdict + kTab + "Too quiet to compress (below -80 dBFS).";
        status << "Multiband " + QString::number(m) + ch.status + kTab + "Too quiet to compress.";
      } else if (!agcIncorrect(difference)) {
        out << ch.verdict + kTab + "OK.";
      } else {
        out << ch.verdict + kTab + "Incorrect."
            << "Suggestions to improve AGC hunting : " << ch.leds;
        status << "Multiband " + QString::number(m) + ch.status + kTab + "AGC Incorrect.";
        ++incorrect;
      }
    }
  }
  out << QString() << "DSP-Compressor : AGC Status" << QString() << status;
  if (incorrect == 0)
    out << "All Multiband Compression done at AGC Correct levels.";
  else
    out << QString() << "AGC incorrect found for " + QString::number(incorrect) + " AGC Levels.";
  out << QString() << "Fader End Volume    : " + kTab + r.inputLevel + " dB"
      << "Fader End Balance   : " + kTab + r.inputBalance + " dB" << QString() << QString();
  return out;
}

QStringList loudnessResultLines(const DocumentLoudnessResults& r) {
  return {"DSP-Loudness Results",
          QString(),
          r.limiterText,
          r.targetText,
          QString(),
          "Master End Balance  : " + kTab + r.endBalance,
          "Master Pre Gain     : " + kTab + r.preGainText + " dB",
          "Master Balance Gain     : " + kTab + db(r.balanceGain),
          "Master Loudness Gain : " + kTab + db(r.loudnessGain),
          "Master End Loudness : " + kTab + r.endLoudness,
          QString()};
}

QString longTime(const QDateTime& t) { return t.time().toString("HH:mm:ss"); }

QString durationText(const QDateTime& start, const QDateTime& end) {
  constexpr qint64 kDay = 24 * 3600;
  // The remainder keeps the sign of the dividend, so an end before the start gives a negative
  // value here. An end 10 seconds early gives -10, and adding a day makes 86390, shown as
  // 23:59:50. A run of 25 hours shows 01:00:00.
  qint64 s = start.secsTo(end) % kDay;
  if (s < 0) s += kDay;
  return QString("%1:%2:%3")
      .arg(s / 3600, 2, 10, QChar('0'))
      .arg((s / 60) % 60, 2, 10, QChar('0'))
      .arg(s % 60, 2, 10, QChar('0'));
}

QString documentTitleLine() { return "QELM Sonvarra - automatic mastering against a reference"; }

QStringList closingLines(const QDateTime& start, const QDateTime& end) {
  const QString product = QString("QELM Sonvarra %1").arg(SONVARRA_VERSION);
  return {QString(),
          "Mastering Documend End.",
          QString(),
          "Mastering Start Time : " + longTime(start),
          "Mastering End Time : " + longTime(end),
          "Mastering Duration Time : " + durationText(start, end),
          QString(),
          QString(),
          "Remember shown Analyzer Suggestions, calculations are based on the Whole Playtime of the Source Audio "
          "File.",
          QString(),
          QString(),
          "QELM Sonvarra masters a recording automatically against a Reference.",
          "It analyses the Source and the Reference, suggests EQ, multiband compressor and loudness settings,",
          "tunes them in offline hunting passes and renders the master WAV, MP3 and 16-, 24- and 32-bit WAV files.",
          "This document lists what was suggested, measured and applied in this run.",
          QString(),
          product,
          QString(),
          "The mastered files are made from your own audio; every right in them stays yours.",
          "The program never changes or moves the audio file you chose; it writes new files beside it.",
          "Listen to the master before you publish it: the automatic settings follow the Reference you chose.",
          "The program is provided as it is, without warranty of any kind.",
          QString(),
          "QELM Sonvarra is made by the QELM Sonvarra developers.",
          QString(),
          "All rights in the program are reserved by its developers.",
          product};
}

QString withoutNegativeZero(const QString& line) {
  // The look-behind spares a minus that follows a word character or a point, and the look-ahead
  // spares numbers that go on: in "-0.05" the match would end before the 5 and is refused. The
  // captured zero keeps its decimals, so "-0.00" becomes "0.00".
  static const QRegularExpression negativeZero("(?<![\\w.])-(0(?:\\.0+)?)(?![\\d.])");
  return QString(line).replace(negativeZero, "\\1");
}

}  // namespace qelm
