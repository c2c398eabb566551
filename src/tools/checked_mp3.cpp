/*
 * Encodes an MP3 from a limited WAV and measures the result, lowering the limit for one more try
 * when the peak is too high. It makes two attempts at most, so a caller must still read the
 * measured peak: ok only says that an MP3 was written.
 */
#include "tools/checked_mp3.h"

#include <QFile>
#include <QFileInfo>

#include "core/background_work.h"

namespace qelm {

CheckedMp3 encodeUnderCeiling(Converter& converter, const QString& feed, const QString& mp3,
                              const std::function<LimitedRenderResult(double ceilingDb)>& makeFeed) {
  CheckedMp3 c;
  double margin = kMp3MarginDb;
  for (int attempt = 0; attempt < 2; ++attempt) {
    if (attempt > 0 || !QFileInfo(feed).isFile()) {
      const LimitedRenderResult made = makeFeed(kDeliveryCeilingDb - margin);
      if (!made.ok) {
        c.why = made.error.isEmpty() ? QString("its limited copy could not be made") : made.error;
        break;
      }
    }
    if (!converter.encodeOwnWav(feed, mp3, Mp3RateOrigin::MasteringBoxes)) {
      c.why = converter.lastError().isEmpty() ? QString("the converter wrote no file") : converter.lastError();
      break;
    }
    c.measured = whileEventsRun([&] { return measureLoudness(mp3); });
    c.ok = true;
    if (!c.measured.ok || c.measured.truePeakDb <= kDeliveryCeilingDb) break;
    // With a peak 0.3 dB over the ceiling, the margin grows by 0.4 dB.
    margin += c.measured.truePeakDb - kDeliveryCeilingDb + 0.1;
  }
  QFile::remove(feed);
  return c;
}

}  // namespace qelm
