#pragma once
// Renders an audio file through a gain and the true-peak limiter into one or more WAV files, and
// measures what it wrote (EBU R128 integrated loudness, and the true peak). The master
// WAV, its bit-depth deliverables, the file an MP3 is encoded from and the streaming-loudness files
// are made this way. The files of one render hold the same samples: quantised once at
// `quantBits`, a file of more bits holds them exactly (shifted), so a 24-bit deliverable equals
// its 16-bit master after scaling. Files are written through the checked write path.
//
// Safe to call from a worker thread: it touches no control, status or event loop.

#include <QHash>
#include <QString>
#include <QVector>
#include <atomic>
#include <cstdint>
#include <memory>

namespace qelm {

struct LimitedFile {
  QString path;
  int bits = 16;          // 16, 24 or 32 (PCM)
  bool optional = false;  // a failure to write it is recorded in fileErrors; the render goes on
};

struct LimitedRenderJob {
  QString input;               // any file libsndfile reads; 44100 Hz expected, any channel count
  double gainDb = 0;           // applied before the limiter, in floating point
  double ceilingDb = -1.0;     // dBTP
  int quantBits = 16;          // the samples' precision in every file
  QVector<LimitedFile> files;  // none: measure only
  bool mono = false;           // every channel becomes the channels' mean (a mono Source's master)
  // false: the result is not measured (a file only an encoder reads, whose output is measured);
  // the result's loudness and true peak then stay at their "nothing measured" values.
  bool measure = true;
};

struct LimitedRenderResult {
  bool ok = false;
  QString error;                // names the file and the reason
  double integratedLufs = -70;  // of the samples written (<= -70: silence)
  double truePeakDb = -144;     // dBTP, by a 4x interpolation
  double reductionDb = 0;       // the largest reduction the limiter applied
  long long frames = 0;
  QHash<QString, QString> fileErrors;  // optional files that could not be written: why
};

// What a caller on another thread may see of a pass and ask of it.
struct RenderControl {
  const std::atomic<bool>* stop = nullptr;  // set: the pass ends early (ok false, "stopped")
  std::atomic<int>* permille = nullptr;     // the share of the input read so far
};

// One pass.
LimitedRenderResult renderLimited(const LimitedRenderJob& job, const RenderControl& control = {});

// Whether a file holds one channel, or channels that are identical sample for sample (a mono
// recording in a stereo file). False when it cannot be read.
bool channelsIdentical(const QString& file);
// Every sample of the file lies below `dbfs` (a file that cannot be read is not).
bool peakBelow(const QString& file, double dbfs);

// Integrated loudness and true peak of a file (MP3 through libsndfile's
// decoder); ok false with the reason when it cannot be read.
LimitedRenderResult measureLoudness(const QString& file);

// The true-peak ceiling of every delivered file, and how much lower the file an MP3 is encoded
// from is limited, so the encoder's overshoot stays under the ceiling.
constexpr double kDeliveryCeilingDb = -1.0;
constexpr double kMp3MarginDb = 0.5;

// Gain reduction the limiter may apply to reach a loudness target before the target counts as out
// of reach: a file is then written at that limit and the shortfall is reported.
constexpr double kMostLimiting = 6.0;

// Brings `job.input` to `targetLufs` within the tolerance: gain, and the limiter where gain alone
// would pass the ceiling, at most kMostLimiting dB of reduction. Writes job.files with the last
// gain. shortfall > 0 says by how many LU the result stays below the target.
struct LoudnessTargetResult {
  LimitedRenderResult render;
  double gainDb = 0;
  double shortfall = 0;
  // The search's last probe was the job itself at gainDb: its files are written and `render` is
  // what rendering the job again would give.
  bool rendered = false;
};
LoudnessTargetResult renderToLoudness(LimitedRenderJob job, double targetLufs, double toleranceLu = 0.2,
                                      const RenderControl& control = {});
// The search alone: the gain, and the loudness and true peak it gives (measured by the last probe,
// or the input's moved by the gain where the limiter does not act). The probes render the job with
// its files, so where the last probe's gain is the answer, its files are the result (`rendered`);
// a job without files writes nothing.
LoudnessTargetResult findLoudnessGain(const LimitedRenderJob& job, double targetLufs, double toleranceLu = 0.2,
                                      const RenderControl& control = {});

// "-14.2 LUFS, true peak -1.0 dBTP".
QString loudnessText(double lufs, double truePeakDb);
inline QString loudnessText(const LimitedRenderResult& r) { return loudnessText(r.integratedLufs, r.truePeakDb); }

// The one text for a target out of reach, for the status line, the history, the summary and the
// document: "Target -14.0 LUFS not reached: -15.3 LUFS written (1.3 LU short), more than 6 dB of
// limiting would be needed at -1.0 dBTP."
QString shortfallText(double targetLufs, double reachedLufs, double ceilingDb);

}  // namespace qelm
