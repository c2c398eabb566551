#include "formats/analyzer_file_format.h"

#include <QBuffer>
#include <algorithm>
#include <cmath>

#include "formats/value_limits.h"
#include "core/line_reader.h"
#include "core/numbers.h"
#include "core/printable_text.h"

namespace qelm {

namespace {

// A new entry also needs a branch in ValueReader::read, because a version not named there falls
// through to the quoted-number rules at its end.
const char* kVersions[] = {"3.1", "3.0", "1.5", "1.4", "1.3", "1.2"};

// Used as a prefix both ways, so the trailing space belongs to it: -14 is written as "LUFS
// -14.00".
const char* const kLoudnessMark = "LUFS ";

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
  bool read(const QString& line, bool spectrumLine, double& value, QString* why) const {
    // The division undoes the scaling but not the cut made on writing: 1.5 is stored as 382 and
    // comes back as about 1.498.
    if (version_ == "3.1" || version_ == "3.0" || version_ == "1.5") {
      bool ok = false;
      const long long v = line.trimmed().toLongLong(&ok);
      if (!ok) {
        *why = "is not a whole number";
        return false;
      }
      value = double(v) / 255.0;
      return true;
    }
    // Scaled like the later versions, but the stored number may have a fraction.
    if (version_ == "1.4") {
      bool ok = false;
      const double v = parseNumber(line, &ok);
      if (!ok) {
        *why = "is not a number";
        return false;
      }
      value = v / 255.0;
      return true;
    }
    // 1.3 and 1.2: quoted numbers; a spectrum line loses its first and last character, a signal
    // line only its first.
    QString text;
    // A remainder of fewer than two characters is treated as blank.
    if (spectrumLine) {
      text = line.size() >= 2 ? line.mid(1, line.size() - 2) : QString();
      if (text.size() < 2) text.clear();
    } else {
      text = line.mid(1);
    }
    double v = 0;
    // A blank remainder leaves v at 0 and succeeds; only text that is there and does not parse is
    // refused.
    if (!text.trimmed().isEmpty()) {
      bool ok = false;
      v = parseNumber(text, &ok);
      if (!ok) {
        *why = "is not a number";
        return false;
      }
    }
    // 1.3 stores scaled values and 1.2 the level itself, so the number 510 means 2 in the one and
    // 510 in the other.
    value = version_ == "1.3" ? v / 255.0 : v;
    return true;
  }

 private:
  QString version_;
};

}  // namespace

// The cut goes toward zero on both sides: 0.5 gives 127 and -0.5 gives -127, where rounding down
// would give -128.
long long encodeAnalyzerValue(float value) {
  const double v = std::trunc(double(value) * 255.0);
  // Levels are far inside this range; the clamp only keeps a damaged value from overflowing.
  return static_cast<long long>(std::clamp(v, -9.0e18, 9.0e18));
}

QString analyzerMagicLine(const QString& version) {
  const QString text = "QELM ANALYZER FILE " + version;
  return (version == "1.3" || version == "1.2") ? "\"" + text + "\"" : text;
}

// Goes by the method and not by record.version: a record read from a 1.4 file is written again as
// 3.0.
QString analyzerFileVersion(const AnalysisRecord& record) {
  return record.method == AnalysisMethod::Precise ? "3.1" : "3.0";
}

QString analyzerVersionOf(const QString& firstLine) {
  for (const char* v : kVersions)
    if (firstLine == analyzerMagicLine(v)) return v;
  return {};
}

QStringList analyzerFileLines(const AnalysisRecord& r) {
  QStringList out;
  // The longest file exactly: 12 opening lines, 3 × 1002 spectrum values, "SIGNALS!", 4 × 1001
  // signal values, "END!", the loudness, an empty line and 4 trailer lines.
  out.reserve(7030);
  // A line break inside a text would push the following lines down by one, and the parser would
  // take them for the wrong fields. The length limit is the one the parser's reader is given.
  auto text = [](const QString& t) { return oneLine(t).left(kMaxAnalyzerLine); };
  out << analyzerMagicLine(analyzerFileVersion(r)) << text(r.fileName) << text(r.artistName) << text(r.albumName)
      << text(r.songName) << text(r.styleName) << text(r.date) << "TEXT!" << text(r.note) << "BUFFER!"
      << "0"
      << "0";
  auto num = [](float v) { return QString::number(encodeAnalyzerValue(v)); };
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
  out << "END!";
  // Only a precise file carries its loudness: a 3.0 file stays as 3.0 files have always been.
  if (analyzerFileVersion(r) == "3.1" && std::isfinite(r.integratedLufs))
    out << kLoudnessMark + QString::number(r.integratedLufs, 'f', 2);
  // Without a loudness the empty line follows "END!" directly; the parser finds no mark on it and
  // leaves the loudness NaN.
  out << QString() << trailerLines();
  return out;
}

QByteArray analyzerFileBytes(const AnalysisRecord& record) {
  QByteArray bytes;
  bytes.reserve(7030 * 8);
  for (const QString& line : analyzerFileLines(record)) {
    // Matches nextLatin1 in the parser; a character outside Latin-1 does not survive the round
    // trip.
    bytes += line.toLatin1();
    bytes += "\r\n";
  }
  return bytes;
}

// An early return leaves p.record filled only as far as the reading got, so the outcome must be
// looked at before the record is used.
AnalyzerFileParse parseAnalyzerFile(QIODevice& device) {
  AnalyzerFileParse p;
  LineReader lines(device, kMaxAnalyzerFileBytes, kMaxAnalyzerLine);
  QString line;
  // Returns false so that take and value can record the fault and report failure in one statement.
  auto damaged = [&](int at, const QString& why) {
    p.outcome = AnalyzerFileParse::Outcome::Damaged;
    p.errorLine = at;
    p.errorText = why;
    return false;
  };
  // The next line, or false with the reason: a refused line or the end where `expecting` is due.
  auto take = [&](const char* expecting) {
    if (lines.nextLatin1(&line)) return true;
    if (lines.failed()) return damaged(lines.lineNumber(), lines.why());
    return damaged(lines.lineNumber() + 1, QString("the file ends where %1 should be").arg(expecting));
  };

  // Line 1 first: a file of another kind is refused before anything more of it is read.
  if (!lines.nextLatin1(&line)) {
    p.outcome = AnalyzerFileParse::Outcome::UnknownFormat;
    p.errorLine = 1;
    p.errorText = lines.failed() ? "line 1 is no analyzer file version" : "the file is empty";
    return p;
  }
  p.version = analyzerVersionOf(line);
  if (p.version.isEmpty()) {
    p.outcome = AnalyzerFileParse::Outcome::UnknownFormat;
    p.errorLine = 1;
    p.errorText = QString("line 1 reads \"%1\", which is no analyzer file version").arg(printableText(line.left(80)));
    return p;
  }
  // Because this follows the version check, a huge file of another kind is reported as an unknown
  // format and not as too large.
  const QString tooLarge = sizeRefusal(device, kMaxAnalyzerFileBytes, "an analyzer file");
  if (!tooLarge.isEmpty()) {
    p.outcome = AnalyzerFileParse::Outcome::TooLarge;
    p.errorText = tooLarge;
    return p;
  }
  AnalysisRecord& r = p.record;
  r.version = p.version;
  r.method = p.version == "3.1" ? AnalysisMethod::Precise : AnalysisMethod::Correlation;
  // The null entry stands for the "TEXT!" line, which is read past without being compared.
  QString* texts[] = {&r.fileName, &r.artistName, &r.albumName, &r.songName, &r.styleName, &r.date, nullptr, &r.note};
  for (QString* t : texts) {
    if (!take("the texts")) return p;
    if (t) *t = line;
  }
  for (int i = 0; i < 3; ++i)
    if (!take("the texts")) return p;
  p.bufferLine = line == "BUFFER!";

  const ValueReader reader(p.version);
  auto value = [&](bool spectrumLine, const ValueRange& range, const char* what, float& out) {
    if (!take(spectrumLine ? "a spectrum value" : "a signal value")) return false;
    QString why;
    double v = 0;
    if (!reader.read(line, spectrumLine, v, &why))
      return damaged(lines.lineNumber(), QString("\"%1\" %2").arg(printableText(line.left(80)), why));
    if (!range.contains(v))
      return damaged(lines.lineNumber(), QString("\"%1\" is %2 %3, outside %4..%5")
                                             .arg(printableText(line.left(80)), what, QString::number(v), QString::number(range.low),
                                                  QString::number(range.high)));
    // The range was checked on the double, before the narrowing to float.
    out = float(v);
    return true;
  };

  // The || chain fixes the order in the file and stops at the first refusal, whose line and reason
  // value has already put into p.
  for (int i = 0; i < kSpectrumEntries; ++i) {
    const auto q = std::size_t(i);
    if (!value(true, kFrequencyRange, "a frequency of", r.spectrum.frequency[q]) ||
        !value(true, kLevelRange, "a level of", r.spectrum.left[q]) ||
        !value(true, kLevelRange, "a level of", r.spectrum.right[q]))
      return p;
  }
  if (!take("\"SIGNALS!\"")) return p;
  // Without "SIGNALS!" the reader goes on where it stands, as older readers did; the caller warns.
  p.signalsLine = line == "SIGNALS!";
  // The line taken here is used up whether it matches or not; it is not read again as a signal
  // value.
  if (!p.signalsLine) p.signalsMissingLine = lines.lineNumber();
  for (int i = 0; i < kSignalEntries; ++i) {
    const auto q = std::size_t(i);
    if (!value(false, kLevelRange, "a level of", r.signals.leftPeak[q]) ||
        !value(false, kLevelRange, "a level of", r.signals.rightPeak[q]) ||
        !value(false, kLevelRange, "a level of", r.signals.leftRms[q]) ||
        !value(false, kLevelRange, "a level of", r.signals.rightRms[q]))
      return p;
  }
  if (!take("\"END!\"")) return p;
  p.outcome = line == "END!" ? AnalyzerFileParse::Outcome::Complete : AnalyzerFileParse::Outcome::EndMissing;
  if (p.outcome == AnalyzerFileParse::Outcome::EndMissing) {
    p.errorLine = lines.lineNumber();
    return p;
  }
  // A precise file's loudness line; anything else after "END!" is not read.
  if (p.version == "3.1" && lines.nextLatin1(&line) && line.startsWith(kLoudnessMark)) {
    // The loudness is optional: a number that does not parse or lies outside the limits leaves it
    // NaN, and the outcome stays Complete.
    bool ok = false;
    const double lufs = line.mid(int(qstrlen(kLoudnessMark))).toDouble(&ok);
    if (ok && std::isfinite(lufs) && lufs > -200 && lufs <= 10) r.integratedLufs = lufs;
  }
  return p;
}

AnalyzerFileParse parseAnalyzerFile(const QByteArray& bytes) {
  QBuffer buffer;
  buffer.setData(bytes);
  buffer.open(QIODevice::ReadOnly);
  return parseAnalyzerFile(buffer);
}

}  // namespace qelm
