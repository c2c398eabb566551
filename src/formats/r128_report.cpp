/*
 * Turns the loudness scanner's text into numbers in three steps: cleanR128Report() rewrites it
 * into a compact form with bracketed tokens, parseR128Report() cuts short fields at fixed
 * distances from those tokens, and r128Numbers() converts two of them and checks their range. The
 * column offsets fit only text cleaned in exactly this way, so a change to the cleaning must be
 * matched in the parsing.
 */
#include "formats/r128_report.h"

#include <QStringList>

#include "core/numbers.h"

namespace qelm {

namespace {

QString removeAll(QString s, const QString& what) { return s.remove(what, Qt::CaseInsensitive); }

// Characters from position (first of `token`) + offset, as the report's columns are counted;
// a missing token counts as found before the first character.
QString columns(const QString& line, const QString& token, int offset, int count) {
  const int at = line.indexOf(token) + 1;  // 1-based, 0 when absent
  // With the 7-character token "[PEAK]:" at index 0, at is 1 and offset 7 gives start 7, the first
  // character after the token.
  const int start = std::max(at + offset, 1) - 1;
  return line.mid(start, count);
}

}  // namespace

QString cleanR128Report(const QString& raw, const QString& scannedFileName) {
  QString s = raw;
  s.replace("\r\n", "\n");
  for (const char* noise : {"analyzing ...", "[1/1]", "done.", "SoX sucessfully loaded.", "FFmpeg sucessfully loaded."})
    s = removeAll(s, noise);
  // The name is replaced before the words below are bracketed, or a file called "peak.wav" would
  // gain a token of its own.
  if (!scannedFileName.isEmpty()) s.replace(scannedFileName, "[FILE]", Qt::CaseInsensitive);
  s.replace("peak", "[PEAK]", Qt::CaseInsensitive);
  s.replace("range", "[RANGE]", Qt::CaseInsensitive);
  s = removeAll(s, "TPFS");
  s.replace(" [", "[");
  for (const char* c : {",", "(", ")"}) s = removeAll(s, c);
  // Pairs of spaces vanish before the rest become "*": three spaces end as one "*", two as
  // nothing.
  s.replace("  ", "");
  s.replace(' ', '*');
  return s;
}

R128Values parseR128Report(const QString& cleaned) {
  const QStringList lines = cleaned.split('\n');
  const QString l1 = lines.value(1);
  const QString l2 = lines.value(2);
  R128Values v;
  v.integratedRaw = columns(l1, "[FILE]:", 11, 6);
  QString n = v.integratedRaw;
  n.remove('*');
  QString cleanedNumber;
  static const QString kDrop = QStringLiteral("!@#$%^&*()_+={}[]:;|\\/<>?\"`");
  for (QChar c : n) {
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || kDrop.contains(c)) continue;
    cleanedNumber += c;
  }
  cleanedNumber.replace(',', '.');
  v.integrated = cleanedNumber;
  v.relativeGain = columns(l1, "LUFS", 4, 6);
  v.truePeak = columns(l2, "[PEAK]:", 7, 5);
  v.range = columns(l2, "[RANGE]:", 8, 5);
  return v;
}

R128Numbers r128Numbers(const R128Values& v) {
  R128Numbers n;
  bool ok = false;
  const double l = parseNumber(v.integrated, &ok);
  n.integratedValid = ok && l >= -100 && l <= 10;
  n.integrated = n.integratedValid ? l : 0;
  const double p = parseNumber(QString(v.truePeak).remove('*'), &ok);
  n.truePeakValid = ok && p >= -200 && p <= 30;
  n.truePeak = n.truePeakValid ? p : 0;
  return n;
}

}  // namespace qelm
