// The full data reader: what it accepts is finite, within range, and can be written and read again.
#include <cmath>

#include "formats/full_data_format.h"
#include "harness.h"

namespace qelm::fuzz {

void checkFullData(const QByteArray& input) {
  const FullDataParse p = parseFullDataFile(input);
  // Any outcome but Damaged counts as accepted and must pass the checks below, then come back as
  // Complete once rewritten.
  if (p.outcome == FullDataParse::Outcome::Damaged) {
    require(p.errorLine >= 1 && !p.errorText.isEmpty(), "a refusal names its line and says what is wrong");
    return;
  }
  const FullData& d = p.data;
  // These bounds come first because the band loop further down indexes its tables by bandCount.
  require(d.bandCount >= 0 && d.bandCount <= kMaxBands, "the band count fits the band table");
  require(d.compressorBands >= 0 && d.compressorBands <= kFullDataMaxCompressorBands, "the compressor count fits");
  for (const Spectrum& s : d.spectra)
    for (int i = 1; i <= kPoints + 1; ++i)
      require(std::isfinite(s.frequency[i]) && std::isfinite(s.left[i]) && std::isfinite(s.right[i]),
              "spectrum values are numbers");
  for (const Signals& s : d.signals)
    for (int i = 1; i <= kPoints + 1; ++i)
      require(std::isfinite(s.leftPeak[i]) && std::isfinite(s.rightRms[i]), "signal values are numbers");
  // Band tables count from 1. With a band count of 0 nothing is looked at, which the second seed
  // relies on.
  for (int k = 1; k <= d.bandCount; ++k)
    require(std::isfinite(d.bandTable[k]) && std::isfinite(d.eqLeft[k]) && std::isfinite(d.eqRight[k]),
            "band values are numbers");
  const FullDataParse again = parseFullDataFile(fullDataFileBytes(d));
  require(again.outcome == FullDataParse::Outcome::Complete, "an accepted state is written readable");
  require(again.data.bandCount == d.bandCount && again.data.compressorBands == d.compressorBands, "the counts survive");
}

QList<QByteArray> fullDataSeeds() {
  FullData d;
  d.texts = {"Song.qlz", "Artist", "Album", "Song", "Style", "14-12-2026"};
  d.sourceLoaded = "Song.qlz";
  d.referenceLoaded = "No Reference Loaded.";
  d.note = "note";
  for (int s = 0; s < kFullDataSpectra; ++s)
    for (int i = 1; i <= kPoints + 1; ++i) {
      // The same curve as in the analyzer file's sample, here filled one entry past kPoints
      // because the check reads up to kPoints + 1.
      d.spectra[s].frequency[i] = float(std::pow(20000.0, (200.0 + i) / 1200.0));
      // Spectrum 7 gets values of another magnitude: -4001 at i = 1, where spectrum 0 has -30.01.
      // The right channel lies 0.5 below the left.
      d.spectra[s].left[i] = float(s == 7 ? -4000.0 - i : -30.0 - s - i / 100.0);
      d.spectra[s].right[i] = d.spectra[s].left[i] - 0.5f;
    }
  for (Signals& s : d.signals)
    for (int i = 1; i <= kPoints + 1; ++i) s.leftPeak[i] = s.rightPeak[i] = s.leftRms[i] = s.rightRms[i] = -6.0f;
  QList<QByteArray> seeds;
  d.bandCount = 10;
  // Octave steps: 31.25 at k = 1, 1000 at k = 6, 16000 at k = 10. The left gains run from -4.5 to
  // 4.5 and the right ones mirror them, so swapped channels would differ.
  for (int k = 1; k <= d.bandCount; ++k) {
    d.bandTable[k] = 31.25 * std::pow(2.0, k - 1);
    d.bandLabels[k] = QString::number(d.bandTable[k]) + " Hz";
    d.eqLeft[k] = k - 5.5;
    d.eqRight[k] = 5.5 - k;
  }
  d.compressorBands = 8;
  for (int m = 1; m <= 8; ++m) d.compressor[m] = {32768, 32768, 20000, 21000, 10, 11, 100, 90, 2.5, 2.25};
  seeds << fullDataFileBytes(d);
  // Just the counts go back to zero; the tables in d stay filled. The first seed has to be written
  // before this.
  d.bandCount = 0;
  d.compressorBands = 0;
  seeds << fullDataFileBytes(d);
  return seeds;
}

}  // namespace qelm::fuzz
