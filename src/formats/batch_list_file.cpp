/*
 * Writes a batch master list as text and reads it back, refusing a malformed file as a whole. The
 * parser first rules out binary content and overlong lines, then reads the count, computes from it
 * where "END!" must stand, and copies the rows only once that place has been confirmed. A refusal
 * carries the line at fault and an empty list.
 */
#include "formats/batch_list_file.h"

#include <QStringDecoder>

#include "core/printable_text.h"

namespace qelm {

namespace {

// A path is rarely longer than a few hundred characters; a longer line is not a list.
constexpr int kMaxLineLength = 32768;

// One faulty sequence sends the whole file to Latin-1, so a list is not read partly in one
// encoding and partly in the other. Latin-1 has a character for every byte, so the second attempt
// cannot fail.
QString decode(const QByteArray& bytes) {
  QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  QString text = utf8.decode(bytes);
  if (!utf8.hasError()) return text;
  return QString::fromLatin1(bytes);
}

// A CR inside a line counts as well, since the caller has removed only the one at the line's end.
bool hasControlCharacter(const QString& line) {
  for (QChar c : line)
    if (c.unicode() < 0x20 && c != '\t') return true;
  return false;
}

}  // namespace

QByteArray batchListBytes(const BatchListData& list, QString* why) {
  // The count leaves out row 0, which is written all the same: a list of 2 rows says 2 and holds
  // 27 cell lines.
  QString text = QString(kBatchListHeader) + "\r\n" + QString::number(list.rows.size()) + "\r\n";
  auto add = [&](const BatchRowTexts& row, int number) {
    for (const QString& cell : row) {
      if (cell.contains('\n') || cell.contains('\r')) {
        if (why) *why = "row " + QString::number(number) + " holds a line break: " + cell;
        return false;
      }
      text += cell + "\r\n";
    }
    return true;
  };
  if (!add(list.row0, 0)) return {};
  for (int r = 0; r < list.rows.size(); ++r)
    if (!add(list.rows[r], r + 1)) return {};
  text += "END!\r\n";
  return text.toUtf8();
}

BatchListParse parseBatchList(const QByteArray& bytes, const QString& fileName) {
  BatchListParse p;
  auto fail = [&](int line, const QString& what) {
    p.refuse(fileName, line, what);
    p.list = {};
    return p;
  };
  // Searched in the raw bytes, before decoding; the line number is the count of line feeds before
  // the zero byte plus one.
  const int nul = int(bytes.indexOf('\0'));
  if (nul >= 0) return fail(int(bytes.left(nul).count('\n')) + 1, "binary data; this is not a batch master list");
  QStringList lines = decode(bytes).split('\n');
  for (QString& l : lines)
    if (l.endsWith('\r')) l.chop(1);
  // The line end of the last line leaves one empty piece.
  if (!lines.isEmpty() && lines.back().isEmpty()) lines.removeLast();
  for (int i = 0; i < lines.size(); ++i) {
    if (hasControlCharacter(lines[i])) return fail(i + 1, "binary data; this is not a batch master list");
    if (lines[i].size() > kMaxLineLength)
      return fail(i + 1, "a line longer than " + QString::number(kMaxLineLength) + " characters");
  }
  if (lines.isEmpty()) return fail(1, "the file is empty");
  if (lines.size() < 2) return fail(2, "the row count is missing");
  const QString countText = lines[1].trimmed();
  bool number = !countText.isEmpty();
  // Checked digit by digit because toInt would also accept a sign. The limit of four characters
  // lets "0005" pass as 5 and refuses "00005".
  for (QChar c : countText) number = number && c >= '0' && c <= '9';
  const int count = number && countText.size() <= 4 ? countText.toInt() : -1;
  if (count < 0 || count > kBatchMaxRows)
    return fail(
        2, "the row count \"" + printableText(countText.left(40)) + "\" is not a number from 0 to " + QString::number(kBatchMaxRows));
  const int end = 2 + (count + 1) * kBatchColumns;  // 0-based index of the "END!" line
  // With 15 lines there are 13 cells; row 0 takes nine of them, so the file ends inside row 13 / 9
  // = 1.
  if (lines.size() < end)
    return fail(int(lines.size()) + 1, "the file ends inside row " +
                                           QString::number((lines.size() - 2) / kBatchColumns) +
                                           "; the list announces " + QString::number(count) + " rows");
  if (lines.size() == end) return fail(end + 1, "\"END!\" is missing after row " + QString::number(count));
  if (lines[end].trimmed() != "END!")
    return fail(end + 1, "\"END!\" expected after row " + QString::number(count) + " (the announced count), found \"" +
                             printableText(lines[end].left(60)) + "\"");
  for (int i = end + 1; i < lines.size(); ++i)
    if (!lines[i].trimmed().isEmpty()) return fail(i + 1, "text after \"END!\"");
  // The indexes stay in range because the file is known by now to reach past `end`.
  auto row = [&](int r) {
    BatchRowTexts t;
    for (int c = 0; c < kBatchColumns; ++c) t[std::size_t(c)] = lines[2 + r * kBatchColumns + c];
    return t;
  };
  p.list.row0 = row(0);
  for (int r = 1; r <= count; ++r) p.list.rows << row(r);
  p.ok = true;
  return p;
}

}  // namespace qelm
