/*
 * Turns an analysis record into the lines of a version 3.0 analyzer file and parses the bytes of
 * five versions back into a record. The format is positional: twelve head lines, the spectrum
 * triples, a marker, the signal quadruples and an end marker, so writer and parser must keep the
 * same order. The parser picks the version from the first line, and ValueReader then decodes each
 * number by that version's rules. Problems are not thrown but returned as an outcome with a line
 * number counted from 1.
 */
#include "analysis/analyzer_file_format.h"

#include <algorithm>
#include <cmath>

#include "core/numbers.h"

namespace qelm {

namespace {

// A version listed here also needs its branch in ValueReader, which handles whatever it does not
// recognise like 1.2: quoted and unscaled.
const char* kVersions[] = {"3.0", "1.5", "1.4", "1.3", "1.2"};

// These lines follow "END!", where the parser stops, so their wording can change without affecting
// a load.
QStringList trailerLines() {
  return {"QELM Sonvarra analyzer file: the spectrum and level envelope of one audio file.",
          "Load it as Source or Reference to compare recordings, or collect it in a reference library.",
          "Spectrum: frequency, left and right level for 1002 points; signals: peak and RMS for 1001 slices.",
          "Every value is stored as its level times 255."};
}

// Reads the value lines of one version.
class ValueReader {
 public:
  explicit ValueReader(const QString& version) : version_(version) {}

  // false when the line is not a number in this version.
  bool read(const QString& line, bool spectrumLine, float& value, QString* why) const {
    // Whole numbers only: "51" gives 51 / 255 = 0.2, while "51.5" is refused here but accepted by
    // the 1.4 branch.
    if (version_ == "3.0" || version_ == "1.5") {
      bool ok = false;
      const long long v = line.trimmed().toLongLong(&ok);
      if (!ok) {
        *why = "is not a whole number";
        return false;
      }
      value = float(double(v) / 255.0);
      return true;
    }
    if (version_ == "1.4") {
      bool ok = false;
      const double v = parseNumber(line, &ok);
      if (!ok) {
        *why = "is not a number";
        return false;
      }
      value = float(v / 255.0);
      return true;
    }
    // 1.3 and 1.2: quoted numbers; a spectrum line loses its first and last character, a signal
    // line only its first.
    QString text;
    // An inner text shorter than two characters is emptied, and empty text counts as 0 below
    // rather than as an error.
    if (spectrumLine) {
      text = line.size() >= 2 ? line.mid(1, line.size() - 2) : QString();
      if (text.size() < 2) text.clear();
    } else {
      text = line.mid(1);
    }
    double v = 0;
    if (!text.trimmed().isEmpty()) {
      bool ok = false;
      v = parseNumber(text, &ok);
      if (!ok) {
        *why = "is not a number";
        return false;
      }
    }
    // Version 1.2 holds unscaled levels: a stored 51 gives 0.2 in a 1.3 file but 51 in a 1.2 file.
    value = float(version_ == "1.3" ? v / 255.0 : v);
    return true;
  }

 private:
  QString version_;
};

}  // namespace

// Truncates towards zero, so 0.5 becomes 127 (from 127.5) and reads back as about 0.498. The clamp
// limit lies just under the long long maximum of about 9.22e18, which keeps the cast defined for
// huge values.
long long encodeAnalyzerValue(float value) {
  const double v = std::trunc(double(value) * 255.0);
  // Levels are far inside this range; the clamp only keeps a damaged value from overflowing.
  return static_cast<long long>(std::clamp(v, -9.0e18, 9.0e18));
}

QString analyzerMagicLine(const QString& version) {
  const QString text = "QELM ANALYZER FILE " + version;
  return (version == "1.3" || version == "1.2") ? "\"" + text + "\"" : text;
}

// The whole line has to match, quotation marks included; an empty result means an unknown format.
QString analyzerVersionOf(const QString& firstLine) {
  for (const char* v : kVersions)
    if (firstLine == analyzerMagicLine(v)) return v;
  return {};
}

QStringList analyzerFileLines(const AnalysisRecord& r) {
  QStringList out;
  // With the 1002 points and 1001 slices named in the trailer this comes to 12 + 3006 + 1 + 4004 +
  // 6 = 7029 lines.
  out.reserve(7030);
  out << analyzerMagicLine("3.0") << r.fileName << r.artistName << r.albumName << r.songName << r.styleName << r.date
      << "TEXT!" << r.note << "BUFFER!"
      << "0"
      << "0";
  auto num = [](float v) { return QString::number(encodeAnalyzerValue(v)); };
  // Entry 0 is written too, unlike in loops that run over points 1 to kPoints.
  for (int i = 0; i < kSpectrumEntries; ++i) {
    const auto p = std::size_t(i);
    out << num(r.spectrum.frequency[p]) << num(r.spectrum.left[p]) << num(r.spectrum.right[p]);
  }
  out << "SIGNALS!";
  for (int i = 0; i < kSignalEntries; ++i) {
    const auto p = std::size_t(i);
    out << num(r.signals.leftPeak[p]) << num(r.signals.rightPeak[p]) << num(r.signals.leftRms[p])
        << num(r.signals.rightRms[p]);
  }
  out << "END!" << QString() << trailerLines();
  return out;
}

// Latin-1 has one byte per character, so text outside it does not survive a save; the parser
// decodes with the same character set.
QByteArray analyzerFileBytes(const AnalysisRecord& record) {
  QByteArray bytes;
  bytes.reserve(7030 * 8);
  for (const QString& line : analyzerFileLines(record)) {
    bytes += line.toLatin1();
    bytes += "\r\n";
  }
  return bytes;
}

// On failure the record may be partly filled, so callers must check the outcome before using it.
AnalyzerFileParse parseAnalyzerFile(const QByteArray& bytes) {
  AnalyzerFileParse p;
  QList<QByteArray> raw = bytes.split('\n');
  // A final line end leaves an empty piece that is no line.
  if (!raw.isEmpty() && raw.back().isEmpty()) raw.removeLast();
  QStringList lines;
  lines.reserve(raw.size());
  // Removing the carriage return line by line lets files with either kind of line end through.
  for (QByteArray& l : raw) {
    if (l.endsWith('\r')) l.chop(1);
    lines << QString::fromLatin1(l);
  }
  int at = 0;  // index of the next line
  auto ended = [&](const char* expecting) {
    p.outcome = AnalyzerFileParse::Outcome::Damaged;
    p.errorLine = at + 1;
    p.errorText = QString("the file ends where %1 should be").arg(expecting);
  };

  if (lines.isEmpty()) {
    p.outcome = AnalyzerFileParse::Outcome::UnknownFormat;
    p.errorLine = 1;
    p.errorText = "the file is empty";
    return p;
  }
  p.version = analyzerVersionOf(lines[0]);
  if (p.version.isEmpty()) {
    p.outcome = AnalyzerFileParse::Outcome::UnknownFormat;
    p.errorLine = 1;
    p.errorText = QString("line 1 reads \"%1\", which is no analyzer file version").arg(lines[0].left(80));
    return p;
  }
  at = 1;
  AnalysisRecord& r = p.record;
  r.version = p.version;
  if (lines.size() < 12) {
    at = int(lines.size());
    ended("the texts");
    return p;
  }
  r.fileName = lines[1];
  r.artistName = lines[2];
  r.albumName = lines[3];
  r.songName = lines[4];
  r.styleName = lines[5];
  r.date = lines[6];
  r.note = lines[8];
  p.bufferLine = lines[11] == "BUFFER!";
  at = 12;

  const ValueReader reader(p.version);
  // The position advances only after a good value, so an error names the offending line, and p is
  // already filled in when this returns false.
  auto value = [&](bool spectrumLine, float& out) {
    if (at >= lines.size()) {
      ended(spectrumLine ? "a spectrum value" : "a signal value");
      return false;
    }
    QString why;
    if (!reader.read(lines[at], spectrumLine, out, &why)) {
      p.outcome = AnalyzerFileParse::Outcome::Damaged;
      p.errorLine = at + 1;
      p.errorText = QString("\"%1\" %2").arg(lines[at].left(80), why);
      return false;
    }
    ++at;
    return true;
  };

  // The || chain reads left to right and stops at the first failure; its order must match the
  // writer's.
  for (int i = 0; i < kSpectrumEntries; ++i) {
    const auto q = std::size_t(i);
    if (!value(true, r.spectrum.frequency[q]) || !value(true, r.spectrum.left[q]) || !value(true, r.spectrum.right[q]))
      return p;
  }
  if (at >= lines.size()) {
    ended("\"SIGNALS!\"");
    return p;
  }
  // Without "SIGNALS!" the reader goes on where it stands, as older readers did.
  p.signalsLine = lines[at++] == "SIGNALS!";
  for (int i = 0; i < kSignalEntries; ++i) {
    const auto q = std::size_t(i);
    if (!value(false, r.signals.leftPeak[q]) || !value(false, r.signals.rightPeak[q]) ||
        !value(false, r.signals.leftRms[q]) || !value(false, r.signals.rightRms[q]))
      return p;
  }
  if (at >= lines.size()) {
    ended("\"END!\"");
    return p;
  }
  p.outcome = lines[at] == "END!" ? AnalyzerFileParse::Outcome::Complete : AnalyzerFileParse::Outcome::EndMissing;
  if (p.outcome == AnalyzerFileParse::Outcome::EndMissing) p.errorLine = at + 1;
  return p;
}

}  // namespace qelm
