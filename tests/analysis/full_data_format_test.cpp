/*
 * Builds a FullData record with known values, writes it with fullDataFileBytes and checks the
 * result in two ways: line by line against fixed positions, and by parsing it back. The file is
 * plain text with one value per line, and marker lines such as BUFFER! and COMP! separate its
 * sections, so a position follows from the sizes of the sections before it. Parsing ends as
 * Complete, NoEnd or Damaged, and the tests provoke each of these. The damage cases edit the lines
 * of a good file and expect the parser to name the line that is wrong.
 */
#include "formats/full_data_format.h"

#include <gtest/gtest.h>

#include <QList>
#include <cmath>

#include "analysis/frequency_grid.h"
#include "core/numbers.h"
#include "support/test_support.h"

using namespace qelm;

namespace {

// Fills a record whose values differ by slot, point and channel, so that swapped slots or channels
// show up in the comparison. Both counts also set how long the file becomes: four lines per band
// and ten per compressor band.
FullData sample(int bands, int compressorBands) {
  FullData d;
  d.texts = {"song.qlz", "Artist", "Album", "Song", "Style", "13.12.2025"};
  d.sourceLoaded = "song.qlz";
  d.referenceLoaded = "No Reference Loaded.";
  d.note = "a note";
  d.names[2][7] = "name 2/7";
  for (int s = 0; s < kFullDataSpectra; ++s)
    for (int i = 1; i <= kPoints + 1; ++i) {
      // Arrays run from 1 to kPoints + 1, and the extra last entry repeats the frequency of point
      // kPoints.
      d.spectra[s].frequency[i] = float(analysisFrequency(std::min(i, kPoints)));
      d.spectra[s].left[i] = float(-40.123456 + 0.01 * i - s);
      d.spectra[s].right[i] = float(-41.654321 - 0.003 * i + s);
    }
  for (int s = 0; s < kFullDataSignals; ++s)
    for (int i = 1; i <= kPoints + 1; ++i) {
      // Only the left peak and right RMS arrays are filled here, and the round trip compares just
      // these two.
      d.signals[s].leftPeak[i] = float(-3.25 - s);
      d.signals[s].rightRms[i] = float(-18.5 + 0.001 * i);
    }
  d.bandCount = bands;
  for (int k = 1; k <= bands; ++k) {
    d.bandTable[k] = 20 * std::pow(1.26, k - 1);
    d.bandLabels[k] = QString("B%1").arg(k);
    d.eqLeft[k] = -0.1 * k;
    d.eqRight[k] = 0.07 * k;
  }
  d.compressorBands = compressorBands;
  for (int m = 1; m <= compressorBands; ++m)
    d.compressor[m] = {32768, 32000.5, 12345.678, 9876.543, 10.25 + m, 11.5, 100.125, 250.75, 2.345, 1.5 + m};
  return d;
}

// Splits the file into lines without their line ends. Because the carriage returns are dropped
// here, the CRLF ending has to be checked on the raw bytes.
QStringList linesOf(const QByteArray& bytes) {
  QStringList out;
  for (const QByteArray& l : bytes.split('\n')) out << QString::fromLatin1(l).remove('\r');
  // The final line end leaves one empty piece behind, which would otherwise count as a line.
  if (!out.isEmpty() && out.back().isEmpty()) out.removeLast();
  return out;
}

}  // namespace

TEST(FullDataFormat, LayoutLineByLine) {
  const FullData d = sample(31, 8);
  const QByteArray bytes = fullDataFileBytes(d);
  EXPECT_TRUE(bytes.contains("\r\n"));
  const QStringList l = linesOf(bytes);
  EXPECT_EQ(l[0], "QELM DATA FILE 1.2");
  EXPECT_EQ(l[1], "song.qlz");
  EXPECT_EQ(l[7], "song.qlz");
  EXPECT_EQ(l[8], "No Reference Loaded.");
  EXPECT_EQ(l.mid(9, 4), (QStringList{"None", "None", "None", "TEXT!"}));
  EXPECT_EQ(l[13], "a note");
  EXPECT_EQ(l[14], "NAMES!");
  // Names are stored in rows of ten from line index 15, so entry [2][7] is at 15 + 20 + 7 = 42.
  EXPECT_EQ(l[15 + 2 * 10 + 7], "name 2/7");
  EXPECT_EQ(l.mid(75, 3), (QStringList{"BUFFER!", "1002", "4"}));
  // Frequencies: point 1 of the eight slots, unscaled, in the 23-character real form.
  EXPECT_EQ(l[78], formatReal23(double(float(analysisFrequency(1)))));
  EXPECT_TRUE(l[78].startsWith(" 5.253"));
  // Eight slots of 1001 frequencies take 8008 lines. The levels take twice that, 16016, for left
  // and right.
  const int levels = 78 + 8008;
  EXPECT_EQ(l[levels].size(), 23);
  const int signalsAt = levels + 16016;
  EXPECT_EQ(l[signalsAt], "SIGNALS!");
  const int bandsAt = signalsAt + 1 + 16016;
  EXPECT_EQ(l[bandsAt], "EQBANDS!");
  EXPECT_EQ(l[bandsAt + 1], "31");
  // 124 band lines: centre, label, left, right per band.
  EXPECT_EQ(l[bandsAt + 2 + 1], "B1");
  EXPECT_EQ(l[bandsAt + 2 + 4 * 30 + 1], "B31");
  const int compAt = bandsAt + 2 + 124;
  EXPECT_EQ(l[compAt], "COMP!");
  EXPECT_EQ(l[compAt + 1], "8");
  // Compressor values are written as whole thousandths: 32768 becomes 32768000 and 32000.5 becomes
  // 32000500.
  EXPECT_EQ(l[compAt + 2], "32768000");
  EXPECT_EQ(l[compAt + 3], "32000500");
  EXPECT_EQ(l[compAt + 2 + 80], "END!");
  // Nothing may follow the END! line.
  EXPECT_EQ(l.size(), compAt + 2 + 80 + 1);
  // Levels are stored × 255: Buffer left at point 1.
  bool ok = false;
  EXPECT_NEAR(l[levels].toDouble(&ok) / 255, d.spectra[0].left[1], 1e-5);
}

TEST(FullDataFormat, RoundTripKeepsEveryValue) {
  const FullData d = sample(31, 8);
  const FullDataParse p = parseFullDataFile(fullDataFileBytes(d));
  ASSERT_EQ(p.outcome, FullDataParse::Outcome::Complete) << p.errorText.toStdString();
  const FullData& r = p.data;
  EXPECT_EQ(r.version, "1.2");
  EXPECT_EQ(r.texts, d.texts);
  EXPECT_EQ(r.sourceLoaded, d.sourceLoaded);
  EXPECT_EQ(r.referenceLoaded, d.referenceLoaded);
  EXPECT_EQ(r.note, d.note);
  EXPECT_EQ(r.names, d.names);
  for (int s = 0; s < kFullDataSpectra; ++s)
    for (int i = 1; i <= kPoints + 1; ++i) {
      // Exact to the float: the 15-digit text holds more than a float carries.
      ASSERT_EQ(r.spectra[s].left[i], d.spectra[s].left[i]) << s << " " << i;
      ASSERT_EQ(r.spectra[s].right[i], d.spectra[s].right[i]) << s << " " << i;
      ASSERT_EQ(r.spectra[s].frequency[i], d.spectra[s].frequency[i]);
    }
  for (int s = 0; s < kFullDataSignals; ++s)
    for (int i = 1; i <= kPoints + 1; ++i) {
      ASSERT_EQ(r.signals[s].leftPeak[i], d.signals[s].leftPeak[i]);
      ASSERT_EQ(r.signals[s].rightRms[i], d.signals[s].rightRms[i]);
    }
  ASSERT_EQ(r.bandCount, 31);
  for (int k = 1; k <= 31; ++k) {
    // Doubles lose their last digits in the text, so the tolerance is relative to the centre; the
    // float levels above come back exactly.
    EXPECT_NEAR(r.bandTable[k], d.bandTable[k], d.bandTable[k] * 1e-13);
    EXPECT_EQ(r.bandLabels[k], d.bandLabels[k]);
    EXPECT_NEAR(r.eqLeft[k], d.eqLeft[k], 1e-13);
    EXPECT_NEAR(r.eqRight[k], d.eqRight[k], 1e-13);
  }
  ASSERT_EQ(r.compressorBands, 8);
  for (int m = 1; m <= 8; ++m)
    for (int v = 0; v < 10; ++v) EXPECT_NEAR(r.compressor[m][v], d.compressor[m][v], 0.001) << m << " " << v;
}

TEST(FullDataFormat, OlderVersionsAndAMissingEnd) {
  QByteArray bytes = fullDataFileBytes(sample(10, 3));
  // The replacement changes only the version in the header, so the same body must be accepted
  // under 1.0.
  bytes.replace("QELM DATA FILE 1.2", "QELM DATA FILE 1.0");
  FullDataParse p = parseFullDataFile(bytes);
  EXPECT_EQ(p.outcome, FullDataParse::Outcome::Complete);
  EXPECT_EQ(p.data.version, "1.0");
  // Without "END!" everything read stays usable.
  bytes.chop(int(QByteArray("END!\r\n").size()));
  p = parseFullDataFile(bytes);
  EXPECT_EQ(p.outcome, FullDataParse::Outcome::NoEnd);
  EXPECT_EQ(p.data.compressorBands, 3);
  // Value 9 of band m is 1.5 + m in the sample, which gives 4.5 for the last band.
  EXPECT_NEAR(p.data.compressor[3][9], 4.5, 0.001);
}

TEST(FullDataFormat, DamagedFilesNameTheLine) {
  const QStringList good = linesOf(fullDataFileBytes(sample(10, 2)));
  const int bandsAt = int(good.indexOf("EQBANDS!"));
  struct Case {
    const char* what;
    int cutAt;      // keep lines before this index (-1: none cut)
    int replaceAt;  // replace this line index (-1: none)
    QString by;
    int wantLine;  // 1-based
  };
  // The fixed indices depend on the layout: 40 falls among the names (15 to 74) and 9000 among the
  // levels, which start at 8086. The last case counts from the end, where size - 1 is END! and
  // size - 3 is the second to last compressor value.
  const Case cases[] = {
      {"empty file", 0, -1, {}, 1},
      {"ends in the names", 40, -1, {}, 41},
      {"ends in the levels", 9000, -1, {}, 9001},
      {"a level is text", -1, 9000, "minus three", 9001},
      {"band count is text", -1, bandsAt + 1, "many", bandsAt + 2},
      {"band count too large", -1, bandsAt + 1, "101", bandsAt + 2},
      {"band centre is empty", -1, bandsAt + 2, "", bandsAt + 3},
      {"compressor value is a fraction", -1, int(good.size()) - 3, "12.5", int(good.size()) - 2},
  };
  for (const Case& c : cases) {
    // Each case starts from a fresh copy, so damage does not add up.
    QStringList lines = good;
    if (c.cutAt >= 0) lines = lines.mid(0, c.cutAt);
    if (c.replaceAt >= 0) lines[c.replaceAt] = c.by;
    // Joining an empty list and adding a line end would give one blank line, so the empty file
    // needs its own branch.
    const QByteArray bytes = lines.isEmpty() ? QByteArray() : (lines.join("\r\n") + "\r\n").toLatin1();
    const FullDataParse p = parseFullDataFile(bytes);
    EXPECT_EQ(p.outcome, FullDataParse::Outcome::Damaged) << c.what;
    EXPECT_EQ(p.errorLine, c.wantLine) << c.what << ": " << p.errorText.toStdString();
    EXPECT_FALSE(p.errorText.isEmpty()) << c.what;
  }
}
