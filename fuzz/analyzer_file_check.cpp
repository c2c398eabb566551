// The analyzer file reader: what it accepts lies within range and can be written and read again.
#include <cmath>

#include "formats/analyzer_file_format.h"
#include "formats/value_limits.h"
#include "harness.h"

namespace qelm::fuzz {

namespace {

// Tables count from 1, so entry 0 keeps its default. At i = 1 the frequency is 20000^(201/1200),
// about 5.25 Hz, and it would reach 20000 at i = 1000. The four signal rows cycle with periods 7,
// 5, 3 and 4, so no two rows hold the same values.
AnalysisRecord sampleRecord() {
  AnalysisRecord r;
  r.fileName = "Sample Song.wav";
  r.artistName = "Artist";
  r.albumName = "Album";
  r.songName = "Song";
  r.styleName = "Rock";
  r.date = "14-12-2026";
  r.note = "a note";
  for (int i = 1; i <= kPoints; ++i) {
    const auto p = std::size_t(i);
    r.spectrum.frequency[p] = float(std::pow(20000.0, (200.0 + i) / 1200.0));
    r.spectrum.left[p] = float(-40.0 - 30.0 * i / kPoints);
    r.spectrum.right[p] = float(-41.0 - 29.0 * i / kPoints);
    r.signals.leftPeak[p] = float(-3.0 - (i % 7));
    r.signals.rightPeak[p] = float(-3.5 - (i % 5));
    r.signals.leftRms[p] = float(-18.0 - (i % 3));
    r.signals.rightRms[p] = float(-18.5 - (i % 4));
  }
  return r;
}

// The same lines in an older version's value rule.
QByteArray olderVersion(const QByteArray& current, const QString& version) {
  QList<QByteArray> lines = current.split('\n');
  QByteArray out = analyzerMagicLine(version).toLatin1() + "\r\n";
  bool spectrum = true;
  for (int i = 1; i < lines.size(); ++i) {
    QByteArray l = lines[i];
    if (l.endsWith('\r')) l.chop(1);
    if (l == "SIGNALS!") spectrum = false;
    bool number = false;
    const long long v = l.toLongLong(&number);
    if (number && i >= 12 && l != "0" && version != "1.5") {
      const double stored = version == "1.2" ? v / 255.0 : double(v);
      const QByteArray text = QByteArray::number(stored, 'f', 3);
      // Version 1.4 has bare numbers. Versions 1.2 and 1.3 quote a spectrum value on both sides
      // but give a signal value just the opening quote.
      l = version == "1.4" ? text : spectrum ? "\"" + text + "\"" : "\"" + text;
    }
    out += l + "\r\n";
  }
  return out;
}

}  // namespace

void checkAnalyzerFile(const QByteArray& input) {
  const AnalyzerFileParse p = parseAnalyzerFile(input);
  const bool accepted =
      p.outcome == AnalyzerFileParse::Outcome::Complete || p.outcome == AnalyzerFileParse::Outcome::EndMissing;
  if (!accepted) {
    require(p.errorLine >= 0 && !p.errorText.isEmpty(), "a refusal says what is wrong");
    return;
  }
  const AnalysisRecord& r = p.record;
  // Starts at entry 0, which the points do not use, so its default has to lie within range too.
  for (int i = 0; i < kSpectrumEntries; ++i) {
    const auto q = std::size_t(i);
    require(kFrequencyRange.contains(r.spectrum.frequency[q]), "frequencies lie within range");
    require(kLevelRange.contains(r.spectrum.left[q]) && kLevelRange.contains(r.spectrum.right[q]),
            "levels lie within range");
  }
  for (int i = 0; i < kSignalEntries; ++i) {
    const auto q = std::size_t(i);
    for (const Row* row : {&r.signals.leftPeak, &r.signals.rightPeak, &r.signals.leftRms, &r.signals.rightRms})
      require(kLevelRange.contains((*row)[q]), "signal levels lie within range");
  }
  // Whatever is accepted can be written and is then read back whole.
  const AnalyzerFileParse again = parseAnalyzerFile(analyzerFileBytes(r));
  // A file accepted with its end missing must still be written out with one, so EndMissing is not
  // enough here.
  require(again.outcome == AnalyzerFileParse::Outcome::Complete, "an accepted record is written readable");
  require(again.record.fileName == QString(r.fileName).replace('\r', ' '), "the file name survives");
}

QList<QByteArray> analyzerFileSeeds() {
  const QByteArray current = analyzerFileBytes(sampleRecord());
  QList<QByteArray> seeds{current};
  for (const char* v : {"1.5", "1.4", "1.3", "1.2"}) seeds << olderVersion(current, v);
  return seeds;
}

}  // namespace qelm::fuzz
