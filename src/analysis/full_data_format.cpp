/*
 * Converts a FullData to and from a text file with one value per line. Values carry no keys and
 * are known by position alone, so fullDataFileBytes() and parseFullDataFile() must go through the
 * same fields in the same order and change together. Writer appends lines; Reader hands them out
 * one by one and remembers the first failure with its line number. The parser can therefore read
 * straight on and look at the failure at a few points, above all before it uses a count.
 */
#include "analysis/full_data_format.h"

#include <QList>
#include <cmath>

#include "core/numbers.h"

namespace qelm {

namespace {

constexpr double kLevelScale = 255.0;
constexpr double kCompressorScale = 1000.0;
constexpr int kLastPoint = kPoints + 1;  // points 1..1001 are stored

class Writer {
 public:
  // One call must make exactly one line, so the text may not contain a line break. Characters
  // outside Latin-1 do not survive the conversion.
  void text(const QString& t) {
    bytes_ += t.toLatin1();
    bytes_ += "\r\n";
  }
  void integer(long long v) { text(QString::number(v)); }
  void real(double v) { text(formatReal23(v)); }
  // Moves the bytes out, so it is the last call on a Writer.
  QByteArray take() { return std::move(bytes_); }

 private:
  QByteArray bytes_;
};

// Reads lines in order; the first failure is kept and every later read is a no-op.
class Reader {
 public:
  explicit Reader(const QByteArray& bytes) {
    QList<QByteArray> raw = bytes.split('\n');
    // A final line break leaves an empty last piece: "a\r\nb\r\n" splits into three and must count
    // as two lines. Chopping the "\r" separately lets files with bare "\n" endings read the same.
    if (!raw.isEmpty() && raw.back().isEmpty()) raw.removeLast();
    lines_.reserve(raw.size());
    for (QByteArray& l : raw) {
      if (l.endsWith('\r')) l.chop(1);
      lines_ << QString::fromLatin1(l);
    }
  }
  bool failed() const { return failed_; }
  bool atEnd() const { return next_ >= lines_.size(); }
  int line() const { return failLine_; }
  int lastLine() const { return next_; }  // 1-based number of the line read last
  const QString& why() const { return why_; }

  QString text(const char* what) {
    if (failed_) return QString();
    if (next_ >= lines_.size()) {
      fail(QString("the file ends where %1 is due").arg(what));
      return QString();
    }
    return lines_[next_++];
  }
  double real(const char* what) {
    const QString t = text(what);
    if (failed_) return 0;
    bool ok = false;
    const double v = parseReal(t, &ok);
    if (!ok) {
      --next_;
      fail(QString("\"%1\" is not a number (%2)").arg(t.left(40), what));
    }
    return v;
  }
  long long integer(const char* what) {
    const double v = real(what);
    if (failed_) return 0;
    // NaN fails the first test because it never equals itself; infinity equals its own trunc and
    // needs the second.
    if (v != std::trunc(v) || !std::isfinite(v)) {
      --next_;
      fail(QString("\"%1\" is not a whole number (%2)").arg(lines_[next_].left(40), what));
      ++next_;
      return 0;
    }
    return static_cast<long long>(v);
  }

 private:
  void fail(const QString& why) {
    failed_ = true;
    failLine_ = next_ + 1;
    why_ = why;
  }
  QStringList lines_;
  int next_ = 0;
  bool failed_ = false;
  int failLine_ = 0;
  QString why_;
};

// The order of these four rows is the order in the file, for writing and reading alike.
std::array<const Row*, 4> signalRows(const Signals& s) { return {&s.leftPeak, &s.rightPeak, &s.leftRms, &s.rightRms}; }
std::array<Row*, 4> signalRows(Signals& s) { return {&s.leftPeak, &s.rightPeak, &s.leftRms, &s.rightRms}; }

}  // namespace

QByteArray fullDataFileBytes(const FullData& d) {
  Writer w;
  w.text("QELM DATA FILE 1.2");
  for (const QString& t : d.texts) w.text(t);
  w.text(d.sourceLoaded);
  w.text(d.referenceLoaded);
  // These three lines and "TEXT!" are the four marker lines the parser skips without comparing
  // them.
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
  // Levels go point by point: the left value of every spectrum, then the right value of every
  // spectrum, before the next point.
  for (int i = 1; i <= kLastPoint; ++i) {
    for (const Spectrum& s : d.spectra) w.real(double(s.left[i]) * kLevelScale);
    for (const Spectrum& s : d.spectra) w.real(double(s.right[i]) * kLevelScale);
  }
  w.text("SIGNALS!");
  for (int i = 1; i <= kLastPoint; ++i)
    for (int row = 0; row < 4; ++row)
      for (const Signals& s : d.signals) w.real(double((*signalRows(s)[row])[i]) * kLevelScale);
  w.text("EQBANDS!");
  // The count comes ahead of its entries because the parser needs it to know how many to read.
  // Entries start at 1; index 0 is not written.
  w.integer(d.bandCount);
  for (int k = 1; k <= d.bandCount; ++k) {
    w.real(d.bandTable[k]);
    w.text(d.bandLabels[k]);
    w.real(d.eqLeft[k]);
    w.real(d.eqRight[k]);
  }
  w.text("COMP!");
  w.integer(d.compressorBands);
  // Values are stored as whole thousandths, cut toward zero: 1.2345 becomes 1234 and is read back
  // as 1.234.
  for (int m = 1; m <= d.compressorBands; ++m)
    for (double v : d.compressor[m]) w.integer(static_cast<long long>(std::trunc(v * kCompressorScale)));
  w.text("END!");
  return w.take();
}

FullDataParse parseFullDataFile(const QByteArray& bytes) {
  FullDataParse p;
  FullData& d = p.data;
  Reader r(bytes);
  const QString first = r.text("the first line");
  // The prefix is 15 characters long, so "QELM DATA FILE 1.2" gives "1.2". Any other first line is
  // kept whole as the version, and reading goes on.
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
  // Reads after a failure do nothing, so the failed() test in the loops merely ends them early.
  for (int i = 1; i <= kLastPoint && !r.failed(); ++i)
    for (Spectrum& s : d.spectra) s.frequency[i] = float(r.real("a frequency"));
  for (int i = 1; i <= kLastPoint && !r.failed(); ++i) {
    for (Spectrum& s : d.spectra) s.left[i] = float(r.real("a left level") / kLevelScale);
    for (Spectrum& s : d.spectra) s.right[i] = float(r.real("a right level") / kLevelScale);
  }
  r.text("\"SIGNALS!\"");
  for (int i = 1; i <= kLastPoint && !r.failed(); ++i)
    for (int row = 0; row < 4; ++row)
      for (Signals& s : d.signals) (*signalRows(s)[row])[i] = float(r.real("a signal level") / kLevelScale);
  r.text("\"EQBANDS!\"");
  const long long n = r.integer("the band count");
  // The count is checked before it becomes a loop bound for the band arrays. After a failed read n
  // is 0 and this branch is passed over, which keeps the reader's own message. Here the reader has
  // not failed, so the line number comes from lastLine(), not line().
  if (!r.failed() && (n < 0 || n > kMaxBands)) {
    p.errorLine = r.lastLine();
    p.errorText = QString("the band count %1 is outside 0..%2").arg(n).arg(kMaxBands);
    return p;
  }
  d.bandCount = int(n);
  for (int k = 1; k <= d.bandCount && !r.failed(); ++k) {
    d.bandTable[k] = r.real("a band frequency");
    d.bandLabels[k] = r.text("a band label");
    d.eqLeft[k] = r.real("a left band value");
    d.eqRight[k] = r.real("a right band value");
  }
  r.text("\"COMP!\"");
  const long long l = r.integer("the compressor band count");
  if (!r.failed() && (l < 0 || l > kFullDataMaxCompressorBands)) {
    p.errorLine = r.lastLine();
    p.errorText = QString("the compressor band count %1 is outside 0..%2").arg(l).arg(kFullDataMaxCompressorBands);
    return p;
  }
  d.compressorBands = int(l);
  for (int m = 1; m <= d.compressorBands && !r.failed(); ++m)
    for (double& v : d.compressor[m]) v = double(r.integer("a compressor value")) / kCompressorScale;
  // Reports the first failure from anywhere above. What was read before it remains in p.data, and
  // p.outcome is not set on this path.
  if (r.failed()) {
    p.errorLine = r.line();
    p.errorText = r.why();
    return p;
  }
  // A missing "END!" leaves everything read in use.
  p.outcome = !r.atEnd() && r.text("END!") == "END!" ? FullDataParse::Outcome::Complete : FullDataParse::Outcome::NoEnd;
  return p;
}

}  // namespace qelm
