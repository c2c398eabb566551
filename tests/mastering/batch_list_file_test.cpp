/*
 * Checks the text form of a batch list by writing it with batchListBytes and reading it back with
 * parseBatchList. The form is a header line, a row count, nine texts for row 0, nine texts for
 * each counted row and a closing "END!". The tests share one two-row sample, and several damaged
 * files are made by editing its written bytes, so their expected line numbers depend on its texts
 * and their order.
 */
#include "formats/batch_list_file.h"

#include <gtest/gtest.h>

using namespace qelm;

namespace {

BatchListData twoRows() {
  BatchListData d;
  d.row0[3] = "kept in row 0";
  d.rows << BatchRowTexts{"1", "Ok", "Waiting", "a.wav", "Rock.qlz", "a.wav", "/m/a.wav", "/r/Rock.qlz", "/m/a.wav"};
  d.rows << BatchRowTexts{
      "2",          "Error!",          "Finished", "Björk – ß.flac", "Pop.qlz", "b.fwav", "/m/Björk – ß.flac",
      "/r/Pop.qlz", "/m/Björk – ß.wav"};
  return d;
}

QByteArray lines(const QStringList& l) { return (l.join("\r\n") + "\r\n").toUtf8(); }

}  // namespace

TEST(BatchListFile, EmptyListIsHeaderCountRowZeroAndEnd) {
  QStringList expected{"QELM 3.0 MASTER BATCH LIST FILE", "0"};
  for (int i = 0; i < 9; ++i) expected << "";
  expected << "END!";
  EXPECT_EQ(batchListBytes(BatchListData{}), lines(expected));
}

TEST(BatchListFile, RoundTripKeepsEveryText) {
  const BatchListData d = twoRows();
  const QByteArray bytes = batchListBytes(d);
  EXPECT_TRUE(bytes.startsWith("QELM 3.0 MASTER BATCH LIST FILE\r\n2\r\n\r\n\r\n\r\nkept in row 0\r\n"));
  EXPECT_TRUE(bytes.endsWith("\r\nEND!\r\n"));
  const BatchListParse p = parseBatchList(bytes, "list.lst");
  ASSERT_TRUE(p.ok) << p.message.toStdString();
  EXPECT_EQ(p.list.row0, d.row0);
  EXPECT_EQ(p.list.rows, d.rows);
  // Line feeds alone, and the 8-bit code page of older lists, read the same.
  QByteArray lf = bytes;
  lf.replace("\r\n", "\n");
  EXPECT_EQ(parseBatchList(lf, "list.lst").list.rows, d.rows);
  // Latin-1 has no en dash, so it becomes a hyphen before the conversion; ö and ß survive as
  // single bytes.
  const QByteArray latin1 = QString::fromUtf8(bytes).replace("–", "-").toLatin1();
  const BatchListParse old = parseBatchList(latin1, "old.lst");
  ASSERT_TRUE(old.ok) << old.message.toStdString();
  EXPECT_EQ(old.list.rows[1][6], "/m/Björk - ß.flac");
}

TEST(BatchListFile, TextWithALineBreakIsNotWritten) {
  BatchListData d = twoRows();
  // A text fills exactly one line, so a break inside it would shift the texts after it. The
  // message counts rows from 1, which makes rows[1] "row 2".
  d.rows[1][6] = "/m/two\nlines.wav";
  QString why;
  EXPECT_TRUE(batchListBytes(d, &why).isEmpty());
  EXPECT_TRUE(why.contains("row 2")) << why.toStdString();
}

// Each damaged file is refused at the line where it goes wrong, with the file named.
TEST(BatchListFile, DamagedFilesAreRefusedWithTheirLine) {
  // Lines: header 1, count 2, row 0 3..11, row 1 12..20, row 2 21..29, "END!" 30.
  const QByteArray full = batchListBytes(twoRows());
  // 502 * 9 texts are row 0 plus 501 rows, so the file is complete for its count and just the
  // limit of 500 can refuse it.
  QByteArray fiveHundredOne = "QELM 3.0 MASTER BATCH LIST FILE\r\n501\r\n";
  for (int i = 0; i < 502 * 9; ++i) fiveHundredOne += "x\r\n";
  fiveHundredOne += "END!\r\n";
  QByteArray countTooLarge = full;
  countTooLarge.replace("FILE\r\n2\r\n", "FILE\r\n3\r\n");
  QByteArray countTooSmall = full;
  countTooSmall.replace("FILE\r\n2\r\n", "FILE\r\n1\r\n");
  QByteArray noEnd = full;
  noEnd.chop(int(qstrlen("END!\r\n")));
  static const char kElfHeader[] =
      "\x7f"
      "ELF\x02\x01\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00\x02\x00";
  // The explicit size keeps the zero bytes inside the array, where a plain C string would stop;
  // the - 1 drops the terminator.
  const QByteArray garbage(kElfHeader, sizeof kElfHeader - 1);
  struct Case {
    const char* what;
    QByteArray bytes;
    int line;
    const char* says;
  } cases[] = {
      {"empty", "", 1, "empty"},
      {"header only", "QELM 3.0 MASTER BATCH LIST FILE\r\n", 2, "row count is missing"},
      {"count not a number", "QELM 3.0 MASTER BATCH LIST FILE\r\ntwo\r\n", 2, "not a number from 0 to 500"},
      {"negative count", "QELM 3.0 MASTER BATCH LIST FILE\r\n-1\r\n", 2, "not a number from 0 to 500"},
      {"a C1 control in the count",
       "QELM 3.0 MASTER BATCH LIST FILE\r\n\xc2\x9b"
       "2J\x7f\r\n",
       2, "the row count \"\\x9b2J\\x7f\" is not a number"},
      {"more than 500 rows", fiveHundredOne, 2, "not a number from 0 to 500"},
      {"truncated inside row 1", full.left(full.indexOf("Rock.qlz")), 16, "ends inside row 1"},
      {"count larger than the rows", countTooLarge, 31, "ends inside row 3"},
      {"count smaller than the rows", countTooSmall, 21, "\"END!\" expected after row 1"},
      {"END! missing", noEnd, 30, "\"END!\" is missing"},
      {"text after END!", full + "more\r\n", 31, "text after"},
      {"binary garbage", garbage, 1, "binary data"},
      {"a control character in a row", QByteArray(full).replace("Waiting", "Wait\x01ng"), 14, "binary data"},
  };
  for (const Case& c : cases) {
    const BatchListParse p = parseBatchList(c.bytes, "/lists/damaged.lst");
    EXPECT_FALSE(p.ok) << c.what;
    EXPECT_EQ(p.errorLine, c.line) << c.what << ": " << p.message.toStdString();
    EXPECT_TRUE(p.message.startsWith("/lists/damaged.lst, line " + QString::number(c.line) + ": ")) << c.what;
    EXPECT_TRUE(p.errorText.contains(c.says)) << c.what << ": " << p.errorText.toStdString();
    // Rows read before the error are not handed out either, as in the cases that fail after row 1.
    EXPECT_TRUE(p.list.rows.isEmpty()) << c.what;
  }
}
