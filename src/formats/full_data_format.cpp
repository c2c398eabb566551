/*
 * Turns a FullData into text lines and back. fullDataFileBytes pushes the values through a Writer,
 * and parseFullDataFile pulls them through a Reader in the same order. Lines carry no keys, and
 * the marker lines are read without being compared, apart from the closing "END!". Position alone
 * therefore gives a line its meaning, and a change of order or count has to be made in both
 * functions. Reader holds on to its first failure, so the parser can run straight on and look at
 * the result at the end.
 */
#include "formats/full_data_format.h"

#include <QBuffer>
#include <QList>
#include <cmath>

#include "formats/value_limits.h"
#include "core/line_reader.h"
#include "core/numbers.h"
#include "core/printable_text.h"

namespace qelm {

namespace {

constexpr double kLevelScale = 255.0;
constexpr double kCompressorScale = 1000.0;
constexpr int kLastPoint = kPoints + 1;  // points 1..1001 are stored
// The last of the eight spectra holds level sums, which are checked against a range of their own.
constexpr int kLevelSumSlot = 7;

// Kept threshold, threshold (sample units, 32768 is 0 dB), attack, release (ms), ratio.
constexpr ValueRange kCompressorRanges[] = {{-65536, 65536}, {-65536, 65536}, {0, 10000}, {0, 10000}, {1, 100}};

class Writer {
 public:
  // Adds exactly one line. A break left inside t would shift every line after it, hence oneLine.
  // The cut uses the same limit that Reader gives its LineReader, and characters outside Latin-1
  // do not survive.
  void text(const QString& t) {
    bytes_ += oneLine(t).left(kMaxFullDataLine).toLatin1();
    bytes_ += "\r\n";
  }
  void integer(long long v) { text(QString::number(v)); }
  void real(double v) { text(formatReal23(v)); }
  // Moves the bytes out, so the writer is finished with after this call.
  QByteArray take() { return std::move(bytes_); }

 private:
  QByteArray bytes_;
};

// Reads lines in order; the first failure is kept and every later read is a no-op.
class Reader {
 public:
  explicit Reader(QIODevice& device) : lines_(device, kMaxFullDataFileBytes, kMaxFullDataLine) {}
  bool failed() const { return failed_; }
  int line() const { return failLine_; }
  const QString& why() const { return why_; }
  // Places the failure on the line read last, which is the one holding the refused value.
  void fail(const QString& why) { failAt(lines_.lineNumber(), why); }

  // The next line, or an empty text with `ended` set at the end of the file.
  QString next(bool* ended) {
    QString t;
    *ended = false;
    // After a failure `ended` stays false, so text() does not take the empty result for the end of
    // the file.
    if (failed_) return t;
    if (!lines_.nextLatin1(&t)) {
      if (lines_.failed())
        failAt(lines_.lineNumber(), lines_.why());
      else
        *ended = true;
    }
    return t;
  }
  QString text(const char* what) {
    bool ended = false;
    const QString t = next(&ended);
    // The missing line is the one after the last line read, hence the + 1.
    if (ended) failAt(lines_.lineNumber() + 1, QString("the file ends where %1 is due").arg(what));
    return t;
  }
  // A finite number within range; anything else fails.
  double real(const char* what, const ValueRange& range) {
    const QString t = text(what);
    // Without this check the empty text of a failed read would go on to be parsed as a number.
    if (failed_) return 0;
    bool ok = false;
    const double v = parseReal(t, &ok);
    if (!ok) {
      fail(QString("\"%1\" is not a number (%2)").arg(printableText(t.left(40)), what));
      return 0;
    }
    if (!range.contains(v)) {
      fail(QString("\"%1\" is outside %2..%3 (%4)")
               .arg(printableText(t.left(40)), QString::number(range.low), QString::number(range.high), what));
      return 0;
    }
    return v;
  }
  // Goes through a double, so `range` must lie where doubles hold whole numbers exactly and where
  // the cast fits. The largest range used here, 65536 * 1000, is far inside both.
  long long integer(const char* what, const ValueRange& range) {
    const double v = real(what, range);
    if (failed_) return 0;
    if (v != std::trunc(v)) {
      fail(QString("\"%1\" is not a whole number (%2)").arg(QString::number(v), what));
      return 0;
    }
    return static_cast<long long>(v);
  }

 private:
  void failAt(int line, const QString& why) {
    // Later failures are dropped, so the reported line and reason are those of the first.
    if (failed_) return;
    failed_ = true;
    failLine_ = line;
    why_ = why;
  }
  LineReader lines_;
  bool failed_ = false;
  int failLine_ = 0;
  QString why_;
};

// This order of rows is the order in the file: writer and parser both index the result with 0..3,
// so rearranging it changes the format. The second overload gives the parser rows it can write to.
std::array<const Row*, 4> signalRows(const Signals& s) { return {&s.leftPeak, &s.rightPeak, &s.leftRms, &s.rightRms}; }
std::array<Row*, 4> signalRows(Signals& s) { return {&s.leftPeak, &s.rightPeak, &s.leftRms, &s.rightRms}; }

}  // namespace

QByteArray fullDataFileBytes(const FullData& d) {
  Writer w;
  w.text("QELM DATA FILE 1.2");
  for (const QString& t : d.texts) w.text(t);
  w.text(d.sourceLoaded);
  w.text(d.referenceLoaded);
  // These three lines and "TEXT!" are the four marker lines that the parser skips.
  for (int i = 0; i < 3; ++i) w.text("None");
  w.text("TEXT!");
  w.text(d.note);
  w.text("NAMES!");
  for (const auto& row : d.names)
    for (const QString& n : row) w.text(n);
  w.text("BUFFER!");
  w.text("1002");
  w.text("4");
  for (int i = 1; i <= kLastPoint; ++i)
    for (const Spectrum& s : d.spectra) w.real(s.frequency[i]);
  // For each point come eight left levels, then eight right ones, not left and right in pairs.
  for (int i = 1; i <= kLastPoint; ++i) {
    for (const Spectrum& s : d.spectra) w.real(double(s.left[i]) * kLevelScale);
    for (const Spectrum& s : d.spectra) w.real(double(s.right[i]) * kLevelScale);
  }
  w.text("SIGNALS!");
  for (int i = 1; i <= kLastPoint; ++i)
    for (int row = 0; row < 4; ++row)
      for (const Signals& s : d.signals) w.real(double((*signalRows(s)[row])[i]) * kLevelScale);
  w.text("EQBANDS!");
  w.integer(d.bandCount);
  for (int k = 1; k <= d.bandCount; ++k) {
    w.real(d.bandTable[k]);
    w.text(d.bandLabels[k]);
    w.real(d.eqLeft[k]);
    w.real(d.eqRight[k]);
  }
  w.text("COMP!");
  w.integer(d.compressorBands);
  // Stored as whole thousandths with the rest cut off: -12.3456 becomes -12345 and is read back as
  // -12.345.
  for (int m = 1; m <= d.compressorBands; ++m)
    for (double v : d.compressor[m]) w.integer(static_cast<long long>(std::trunc(v * kCompressorScale)));
  w.text("END!");
  return w.take();
}

FullDataParse parseFullDataFile(QIODevice& device) {
  FullDataParse p;
  FullData& d = p.data;
  Reader r(device);
  // Any first line is taken as the version; a file that cannot be one is refused by its size.
  const QString first = r.text("the first line");
  // The check comes after the first read, but a failure of that read is the one kept, since fail()
  // does not replace it.
  const QString tooLarge = sizeRefusal(device, kMaxFullDataFileBytes, "a full data file");
  if (!tooLarge.isEmpty()) r.fail(tooLarge);
  // The prefix is 15 characters long, so "QELM DATA FILE 1.2" gives "1.2"; any other first line is
  // kept whole as the version.
  d.version = first.startsWith("QELM DATA FILE ") ? first.mid(15).trimmed() : first;
  for (QString& t : d.texts) t = r.text("a Buffer text");
  d.sourceLoaded = r.text("the Source label");
  d.referenceLoaded = r.text("the Reference label");
  for (int i = 0; i < 4; ++i) r.text("a marker line");
  d.note = r.text("the note");
  r.text("\"NAMES!\"");
  for (auto& row : d.names)
    for (QString& n : row) n = r.text("a name");
  for (int i = 0; i < 3; ++i) r.text("the buffer heading");
  // Testing failed() in the loop only saves time, since reads after a failure return 0 and consume
  // nothing.
  for (int i = 1; i <= kLastPoint && !r.failed(); ++i)
    for (Spectrum& s : d.spectra) s.frequency[i] = float(r.real("a frequency", kFrequencyRange));
  // The limits are scaled like the values in the file, because real() checks a number before it is
  // divided by kLevelScale.
  const auto levelRange = [](int slot) {
    const ValueRange& v = slot == kLevelSumSlot ? kLevelSumRange : kLevelRange;
    return ValueRange{v.low * kLevelScale, v.high * kLevelScale};
  };
  for (int i = 1; i <= kLastPoint && !r.failed(); ++i) {
    for (int k = 0; k < kFullDataSpectra; ++k)
      d.spectra[k].left[i] = float(r.real("a left level", levelRange(k)) / kLevelScale);
    for (int k = 0; k < kFullDataSpectra; ++k)
      d.spectra[k].right[i] = float(r.real("a right level", levelRange(k)) / kLevelScale);
  }
  r.text("\"SIGNALS!\"");
  for (int i = 1; i <= kLastPoint && !r.failed(); ++i)
    for (int row = 0; row < 4; ++row)
      for (Signals& s : d.signals)
        (*signalRows(s)[row])[i] = float(r.real("a signal level", levelRange(0)) / kLevelScale);
  r.text("\"EQBANDS!\"");
  // The range keeps k inside the band arrays. If the count is refused, integer() returns 0 and the
  // loop does not run.
  d.bandCount = int(r.integer("the band count", {0, kMaxBands}));
  for (int k = 1; k <= d.bandCount && !r.failed(); ++k) {
    d.bandTable[k] = r.real("a band frequency", kFrequencyRange);
    d.bandLabels[k] = r.text("a band label");
    d.eqLeft[k] = r.real("a left band value", kBandGainRange);
    d.eqRight[k] = r.real("a right band value", kBandGainRange);
  }
  r.text("\"COMP!\"");
  d.compressorBands = int(r.integer("the compressor band count", {0, kFullDataMaxCompressorBands}));
  for (int m = 1; m <= d.compressorBands && !r.failed(); ++m)
    for (int v = 0; v < 10; ++v) {
      // The ten values are five left/right pairs, so v / 2 picks the pair's range: v = 4 and 5
      // both use entry 2, attack. Its 0..10000 ms is checked as 0..10000000, since the file holds
      // thousandths.
      const ValueRange& range = kCompressorRanges[v / 2];
      d.compressor[m][v] =
          double(r.integer("a compressor value", {range.low * kCompressorScale, range.high * kCompressorScale})) /
          kCompressorScale;
    }
  // The outcome is still Damaged here, its default. p.data may be partly filled by then.
  if (r.failed()) {
    p.errorLine = r.line();
    p.errorText = r.why();
    return p;
  }
  // A missing "END!" leaves everything read in use; nothing after it is read.
  bool ended = false;
  // Uses next() and not text(), because the end of the file is allowed here. A line the reader
  // refuses still makes the result Damaged.
  const QString last = r.next(&ended);
  if (r.failed()) {
    p.errorLine = r.line();
    p.errorText = r.why();
    return p;
  }
  p.outcome = !ended && last == "END!" ? FullDataParse::Outcome::Complete : FullDataParse::Outcome::NoEnd;
  return p;
}

// The device overload expects an open device, so the buffer is opened for reading first.
FullDataParse parseFullDataFile(const QByteArray& bytes) {
  QBuffer buffer;
  buffer.setData(bytes);
  buffer.open(QIODevice::ReadOnly);
  return parseFullDataFile(buffer);
}

}  // namespace qelm
