#include "mastering/document_sections.h"

#include <gtest/gtest.h>

#include "mastering/master_finishing.h"

using namespace qelm;

namespace {
// One band whose left channel misses its target by `difference` dB and whose right channel meets it.
DocumentCompressorBand band(double difference) {
  DocumentCompressorBand b;
  b.freq1 = 20;
  b.freq2 = 20000;
  b.mono = 3;
  b.suggestion = {3.0, 2.0};
  b.measured = {-3.0 - difference, -2.0};  // difference = -S - A
  return b;
}
}  // namespace

// The AGC verdict turns at 0.707 dB either way: 0.70 is met, 0.71 and -0.71 are not.
TEST(DocumentSections, AgcVerdictAndStatus) {
  struct Case {
    double difference;
    bool incorrect;
  };
  for (const Case c : {Case{0.70, false}, Case{0.71, true}, Case{-0.71, true}, Case{0.0, false}}) {
    DocumentAgcResults r;
    r.bands = {band(c.difference)};
    const QStringList lines = agcResultLines(r);
    const QString text = lines.join('\n');
    SCOPED_TRACE(c.difference);
    EXPECT_TRUE(text.contains("Differences Left  : \t" + QString(c.difference < 0 ? "-" : "") +
                              QString::number(std::abs(c.difference), 'f', 1) + " dB"))
        << text.toStdString();
    if (c.incorrect) {
      EXPECT_TRUE(lines.contains("AGC Correct Left  : \tIncorrect."));
      EXPECT_TRUE(lines.contains("Suggestions to improve AGC hunting : "));
      EXPECT_TRUE(lines.contains("Follow the DSP-Compressor AGC Left Correct Leds."));
      EXPECT_TRUE(lines.contains("Multiband 1 L :\tAGC Incorrect."));
      EXPECT_TRUE(lines.contains("AGC incorrect found for 1 AGC Levels."));
      EXPECT_FALSE(lines.contains("All Multiband Compression done at AGC Correct levels."));
    } else {
      EXPECT_TRUE(lines.contains("AGC Correct Left  : \tOK."));
      EXPECT_FALSE(text.contains("Incorrect."));
    }
    EXPECT_TRUE(lines.contains("AGC Correct Right : \tOK."));
  }
}

// A channel too quiet to measure is neither correct nor incorrect, whatever its difference.
TEST(DocumentSections, AQuietBandIsTooQuietToCompress) {
  DocumentAgcResults r;
  r.bands = {band(3.5)};
  r.bands[0].quiet = {true, false};
  const QStringList lines = agcResultLines(r);
  EXPECT_TRUE(lines.contains("AGC Correct Left  : \tToo quiet to compress (below -80 dBFS)."));
  EXPECT_TRUE(lines.contains("Multiband 1 L :\tToo quiet to compress."));
  EXPECT_FALSE(lines.join("\n").contains("Incorrect"));
  EXPECT_TRUE(lines.contains("All Multiband Compression done at AGC Correct levels."));
}

// With every band on target the status section holds the one line between its empty lines; a
// single-band layout gives one band block, and at most two incorrect channels.
TEST(DocumentSections, AgcSectionLayout) {
  DocumentAgcResults r;
  r.layoutText = "1 Band";
  r.thresholdControlText = "Threshold 1.0";
  r.repeats = 2;
  r.repeatLimit = 3;
  r.inputLevel = "-1.5";
  r.inputBalance = "0.0";
  r.bands = {band(0)};
  QStringList lines = agcResultLines(r);
  EXPECT_EQ(lines.mid(0, 5),
            QStringList({"DSP-Compressor : AGC Results", "", "1 Band", "Threshold 1.0", "Hunting Repeats : 2 / 3"}));
  EXPECT_EQ(lines.count("Compressor band   : \t1"), 1);
  const int status = int(lines.indexOf("DSP-Compressor : AGC Status"));
  ASSERT_GT(status, 0);
  EXPECT_EQ(lines.mid(status - 1, 5), QStringList({"", "DSP-Compressor : AGC Status", "",
                                                   "All Multiband Compression done at AGC Correct levels.", ""}));
  EXPECT_EQ(lines.mid(lines.size() - 4),
            QStringList({"Fader End Volume    : \t-1.5 dB", "Fader End Balance   : \t0.0 dB", "", ""}));

  DocumentCompressorBand worst = band(2);
  worst.measured[1] = 0;  // right: -2 - 0 = -2 dB
  r.bands = {worst};
  lines = agcResultLines(r);
  EXPECT_EQ(lines.filter("AGC Incorrect.").size(), 2);
  EXPECT_TRUE(lines.contains("AGC incorrect found for 2 AGC Levels."));

  // Two bands: one empty line before the first block, two before the second.
  r.bands = {band(0), band(0)};
  lines = agcResultLines(r);
  const int second = int(lines.indexOf("Compressor band   : \t2"));
  EXPECT_EQ(lines.mid(second - 2, 2), QStringList({"", ""}));
  EXPECT_NE(lines[second - 3], "");
  EXPECT_EQ(lines[int(lines.indexOf("Compressor band   : \t1")) - 1], "");
  EXPECT_NE(lines[int(lines.indexOf("Compressor band   : \t1")) - 2], "");
}

TEST(DocumentSections, ThresholdAndBandLines) {
  EXPECT_NEAR(agcThresholdDb(32768), 0.0, 1e-9);
  EXPECT_NEAR(agcThresholdDb(0), -3.786, 0.001);
  EXPECT_EQ(eqBandLine(3, {"100", 1.0, 2.0}), "(3)\tFreq.: 100 Hz\t\tM: 1.5 dB\t\tL: 1.0 dB\t\tR: 2.0 dB");
  const QStringList c = compressorSuggestionLines(2, band(0));
  EXPECT_EQ(c, QStringList({"", "Compressor Band   : \t2", "Start Frequency   : \t20.0 Hz",
                            "End Frequency     : \t20000.0 Hz", "Compression Mono  : \t3.0 dB",
                            "Compression Left  : \t3.0 dB", "Compression Right : \t2.0 dB"}));
}

// A run from 23:59:30 to 00:10:30 the next day took eleven minutes; the closing lines carry the times.
TEST(DocumentSections, DurationAcrossMidnight) {
  const QDateTime start(QDate(2024, 5, 1), QTime(23, 59, 30));
  const QDateTime end(QDate(2024, 5, 2), QTime(0, 10, 30));
  EXPECT_EQ(durationText(start, end), "00:11:00");
  EXPECT_EQ(durationText(start, start.addSecs(25 * 3600 + 61)), "01:01:01");
  const QStringList closing = closingLines(start, end);
  EXPECT_EQ(closing.mid(0, 6), QStringList({"", "Mastering Documend End.", "", "Mastering Start Time : 23:59:30",
                                            "Mastering End Time : 00:10:30", "Mastering Duration Time : 00:11:00"}));
  EXPECT_FALSE(closing.join(' ').contains("http")) << "no web address of anybody else";
}

// With the Reference named in the files, Rock.qlz gives song_Rock_Master.* and song_Rock.doc; the
// "_Source" mark goes from the file name only.
TEST(DocumentSections, MasterNames) {
  const QString copy = "/p/Temp/song_Source.wav";
  EXPECT_EQ(MasterNames::masterWav(copy, "/refs/Rock.qlz", true), "/p/Temp/song_Rock_Master.wav");
  EXPECT_EQ(MasterNames::masterWav(copy, "/refs/Rock.qlz", false), "/p/Temp/song_Master.wav");
  EXPECT_EQ(MasterNames::document(copy, "Rock.qlz", true), "/p/Temp/song_Rock.doc");
  EXPECT_EQ(MasterNames::document(copy, "Rock.qlz", false), "/p/Temp/song.doc");
  EXPECT_EQ(MasterNames::masterWav("/My_Sources/Temp/a_SOURCE.wav", "Rock.qlz", true),
            "/My_Sources/Temp/a_Rock_Master.wav");
}

// Values that round to zero lose their minus sign; other numbers, ranges and names keep theirs.
TEST(DocumentSections, NegativeZeroReadsZero) {
  const std::pair<const char*, const char*> cases[] = {
      {"Gain : -0.0 dB", "Gain : 0.0 dB"},
      {"Band 3 : -0.00\t-0", "Band 3 : 0.00\t0"},
      {"Gain : -0.05 dB", "Gain : -0.05 dB"},
      {"Threshold : -10.0", "Threshold : -10.0"},
      {"-0.0", "0.0"},
      {"Level -0.01", "Level -0.01"},
      {"song-0.0.wav", "song-0.0.wav"},
      {"x -0.0.1", "x -0.0.1"},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(withoutNegativeZero(in), out) << in;
}
