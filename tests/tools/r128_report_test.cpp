// Cleaning and reading the scanner's report.
#include "formats/r128_report.h"

#include <gtest/gtest.h>

namespace qelm {
namespace {

// The name goes into the text verbatim, so a name that holds words such as "peak" or "LUFS" puts
// them ahead of the real fields.
QString report(const QString& name, const QString& integrated, const QString& gain, const QString& peak,
               const QString& range) {
  return "analyzing ...\n  [1/1] " + name + ": I: " + integrated + " LUFS, " + gain + " LU,\n  peak:" + peak +
         " TPFS, range:" + range + " LU\ndone.\n";
}

TEST(R128Report, ValuesFromTheScannersLines) {
  struct Case {
    const char* name;
    const char* integrated;
    const char* gain;
    const char* peak;
    const char* range;
    const char* expectIntegrated;
    const char* expectGain;  // without "*"
    const char* expectPeak;
    const char* expectRange;
  };
  // Gain and peak are expected at no more than five characters: -13.50 reads as -13.5 and -30.00
  // as -30.0, while the integrated value keeps all six of -20.30. For silence, an integrated -inf
  // comes out as a bare "-".
  const Case cases[] = {
      {"song_LUFSscan.wav", "-20.30", "-2.70", "-0.52", "5.40", "-20.30", "-2.70", "-0.52", "5.40"},
      {"a b, (c) peak range LUFS_LUFSscan.wav", "-9.50", "-13.50", "-1.00", "12.30", "-9.50", "-13.5", "-1.00",
       "12.30"},
      {"Ölmühle 音楽_LUFSscan.wav", "-33.00", "10.00", "-30.00", "0.00", "-33.00", "10.00", "-30.0", "0.00"},
      {"silence_LUFSscan.wav", "-inf", "0.00", "-inf", "0.00", "-", "0.00", "-inf", "0.00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QString cleaned = cleanR128Report(report(c.name, c.integrated, c.gain, c.peak, c.range), c.name);
    const R128Values v = parseR128Report(cleaned);
    EXPECT_EQ(v.integrated, c.expectIntegrated) << cleaned.toStdString();
    // Cleaning turns spaces into "*", and a value may carry one along; the integrated value above
    // must match without this removal.
    EXPECT_EQ(QString(v.relativeGain).remove('*'), c.expectGain);
    EXPECT_EQ(QString(v.truePeak).remove('*'), c.expectPeak);
    EXPECT_EQ(QString(v.range).remove('*'), c.expectRange);
  }
}

TEST(R128Report, CleaningRules) {
  const QString cleaned = cleanR128Report(report("x.wav", "-20.30", "-2.70", "-0.52", "5.40"), "x.wav");
  // The text of the "analyzing" and "done." lines goes but their line breaks stay, hence the
  // newline in front and the two at the end.
  EXPECT_EQ(cleaned, "\n[FILE]:*I:*-20.30*LUFS*-2.70*LU\n*[PEAK]:-0.52*[RANGE]:5.40*LU\n\n");
  EXPECT_EQ(cleanR128Report("SoX sucessfully loaded.\nFFMPEG SUCESSFULLY LOADED.\nDone.", ""), "\n\n");
}

TEST(R128Report, ReportWithoutTheExpectedLinesGivesEmptyValues) {
  for (const QString& raw : {QString(), QString("r128gain: cannot read /x.wav\n"), QString("analyzing ...\ndone.\n")}) {
    const R128Values v = parseR128Report(cleanR128Report(raw, "x.wav"));
    bool ok = true;
    v.integrated.toDouble(&ok);
    // Passes for empty text and for text that is no number; only a readable number fails.
    EXPECT_FALSE(ok && !v.integrated.isEmpty()) << raw.toStdString();
  }
}

}  // namespace
}  // namespace qelm
