#include "tools/limited_render.h"

#include <sndfile.h>

#include <QDir>
#include <QFile>
#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <functional>
#include <limits>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "core/atomic_file.h"
#include "core/numbers.h"
#include "formats/buffered_sound_file.h"
#include "audio/loudness_meter.h"
#include "audio/true_peak_limiter.h"

namespace qelm {

namespace {

constexpr sf_count_t kBlock = 8192;

struct SndFileCloser {
  void operator()(SNDFILE* f) const {
    if (f) sf_close(f);
  }
};
using SndFile = std::unique_ptr<SNDFILE, SndFileCloser>;

QString native(const QString& path) { return QDir::toNativeSeparators(path); }

int formatOf(int bits) {
  return SF_FORMAT_WAV | (bits == 24 ? SF_FORMAT_PCM_24 : bits == 32 ? SF_FORMAT_PCM_32 : SF_FORMAT_PCM_16);
}

// Samples quantised to `bits`, left-justified in 32 bits.
__attribute__((optimize("O3"))) void quantise(const float* v, std::size_t n, int bits, std::int32_t* out) {
  const double scale = std::ldexp(1.0, bits - 1);
  const std::int64_t shift = std::int64_t(1) << (32 - bits);
  for (std::size_t i = 0; i < n; ++i) {
    const double q = std::clamp(std::nearbyint(double(v[i]) * scale), -scale, scale - 1);
    out[i] = std::int32_t(std::int64_t(q) * shift);
  }
}

// A left-justified sample rounded to fewer bits.
inline std::int32_t narrow(std::int32_t v, int bits) {
  if (bits >= 32) return v;
  const int shift = 32 - bits;
  // Adding half a step before the shift rounds instead of truncating. A full-scale 24-bit sample
  // then reaches 32768 at 16 bits, one past the range, hence the clamp.
  const std::int64_t q =
      std::clamp<std::int64_t>((std::int64_t(v) + (std::int64_t(1) << (shift - 1))) >> shift,
                               -(std::int64_t(1) << (bits - 1)), (std::int64_t(1) << (bits - 1)) - 1);
  return std::int32_t(q * (std::int64_t(1) << shift));
}

struct Output {
  LimitedFile file;
  std::unique_ptr<AtomicFile> atomic;
  std::unique_ptr<BufferedSoundFile> sf = std::make_unique<BufferedSoundFile>();
  sf_count_t written = 0;
};

// Hands blocks from the thread that fills them to one that takes them, in order, two at a time:
// one being filled while the other is taken.
class BlockHandOff {
 public:
  using Take = std::function<bool(const std::int32_t* block, long long frames)>;
  BlockHandOff(std::size_t samples, Take take) : take_(std::move(take)) {
    for (auto& b : blocks_) b.resize(samples);
    thread_ = std::thread([this] { run(); });
  }
  ~BlockHandOff() { finish(); }

  // The block to fill next, once the taker is done with it.
  std::int32_t* next() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return filled_ - taken_ < 2; });
    return blocks_[std::size_t(filled_ % 2)].data();
  }
  void push(long long frames) {
    {
      std::lock_guard lock(mutex_);
      frames_[std::size_t(filled_ % 2)] = frames;
      ++filled_;
    }
    changed_.notify_all();
  }
  // A block's taker said stop.
  bool failed() const { return failed_.load(std::memory_order_acquire); }
  // Waits for every block to be taken; false when a taker said stop.
  bool finish() {
    if (thread_.joinable()) {
      {
        std::lock_guard lock(mutex_);
        closed_ = true;
      }
      changed_.notify_all();
      thread_.join();
    }
    return !failed();
  }

 private:
  void run() {
    for (;;) {
      std::unique_lock lock(mutex_);
      changed_.wait(lock, [this] { return taken_ < filled_ || closed_; });
      if (taken_ == filled_) return;
      const std::size_t slot = std::size_t(taken_ % 2);
      lock.unlock();
      if (!failed() && !take_(blocks_[slot].data(), frames_[slot])) failed_.store(true, std::memory_order_release);
      lock.lock();
      ++taken_;
      lock.unlock();
      changed_.notify_all();
    }
  }

  Take take_;
  std::array<std::vector<std::int32_t>, 2> blocks_;
  std::array<long long, 2> frames_{};
  std::mutex mutex_;
  std::condition_variable changed_;
  long long filled_ = 0, taken_ = 0;
  bool closed_ = false;
  std::atomic<bool> failed_{false};
  std::thread thread_;
};

// The true peak by the limiter's own 4x measure: the same interpolation the limiter holds the
// ceiling with.
void measured(const LoudnessMeter& meter, const TruePeakLimiter::Meter& peaks, LimitedRenderResult& r) {
  r.integratedLufs = meter.lufs();
  const double peak = peaks.peak();
  r.truePeakDb = peak > 0 ? 20 * std::log10(peak) : -144;
}

}  // namespace

namespace {

LimitedRenderResult renderOnce(const LimitedRenderJob& job, double ceilingDb, const RenderControl& control) {
  LimitedRenderResult r;
  SF_INFO info{};
  BufferedSoundFile in;
  if (!in.open(job.input, SFM_READ, &info)) {
    r.error = native(job.input) + " cannot be read: " + sf_strerror(nullptr);
    return r;
  }
  const int channels = info.channels;
  if (channels <= 0 || info.samplerate <= 0) {
    r.error = native(job.input) + " holds no audio";
    return r;
  }
  std::vector<Output> outputs;
  // A required file's failure ends the render; an optional one's is recorded and the file dropped.
  auto failed = [&r](const LimitedFile& f, const QString& why) {
    if (!f.optional) {
      r.error = why;
      return true;
    }
    r.fileErrors.insert(f.path, why);
    return false;
  };
  for (const LimitedFile& f : job.files) {
    Output o;
    o.file = f;
    o.atomic = std::make_unique<AtomicFile>(f.path);
    if (!o.atomic->open()) {
      if (failed(f, native(f.path) + " cannot be written: " + o.atomic->errorString())) return r;
      continue;
    }
    SF_INFO out{};
    out.samplerate = info.samplerate;
    out.channels = channels;
    out.format = formatOf(f.bits);
    if (!o.sf->open(o.atomic->temporaryPath(), SFM_WRITE, &out)) {
      if (failed(f, native(f.path) + " cannot be written: " + sf_strerror(nullptr))) return r;
      continue;
    }
    outputs.push_back(std::move(o));
  }
  LoudnessMeter meter(channels, info.samplerate);
  TruePeakLimiter limiter;
  limiter.prepare(info.samplerate, channels, {ceilingDb});
  TruePeakLimiter::Meter peaks(channels);
  const float gain = float(std::pow(10.0, job.gainDb / 20));
  const std::size_t samples = std::size_t(kBlock) * channels;
  std::vector<float> block(samples), limited(samples), measuredBlock(samples);
  std::vector<std::int32_t> narrowed(samples);
  // The meter and the files take each quantised block on a thread of their own, beside the limiter
  // of the next one; false: a required file failed, and the render ends.
  auto deliver = [&](const std::int32_t* quantised, long long frames) {
    const std::size_t n = std::size_t(frames) * channels;
    if (job.measure) {
      for (std::size_t i = 0; i < n; ++i) measuredBlock[i] = float(double(quantised[i]) / 2147483648.0);
      meter.add(measuredBlock.data(), long(frames));
      peaks.add(measuredBlock.data(), long(frames));
    }
    for (Output& o : outputs) {
      if (!*o.sf) continue;
      const std::int32_t* data = quantised;
      if (o.file.bits < job.quantBits) {
        for (std::size_t i = 0; i < n; ++i) narrowed[i] = narrow(quantised[i], o.file.bits);
        data = narrowed.data();
      }
      const sf_count_t done = sf_writef_int(o.sf->get(), data, frames);
      o.written += done;
      if (done != frames) {
        if (failed(o.file, native(o.file.path) + " cannot be written: " + sf_strerror(o.sf->get()))) return false;
        o.sf->close();
        o.atomic->discard();
      }
    }
    r.frames += frames;
    return true;
  };
  BlockHandOff handOff(samples, deliver);
  const int latency = limiter.latency();
  long long skip = latency;  // the limiter's first frames are its delay
  long long read = 0;
  bool ending = false;
  long long flushLeft = latency;
  QString ended;  // why the render stopped early
  while ((!ending || flushLeft > 0) && !handOff.failed()) {
    if (control.stop && control.stop->load()) {
      ended = "stopped";
      break;
    }
    sf_count_t got = 0;
    if (!ending) {
      got = sf_readf_float(in.get(), block.data(), kBlock);
      if (got < 0) got = 0;
      if (got == 0) {
        ending = true;
        if (sf_error(in.get()) != SF_ERR_NO_ERROR) {
          ended = native(job.input) + " cannot be read: " + sf_strerror(in.get());
          break;
        }
      }
      read += got;
      if (control.permille && info.frames > 0)
        control.permille->store(int(std::min<long long>(1000, read * 1000 / info.frames)));
      for (std::size_t i = 0; i < std::size_t(got) * channels; ++i) block[i] *= gain;
      if (job.mono && channels > 1) {
        for (sf_count_t f = 0; f < got; ++f) {
          float* frame = block.data() + f * channels;
          float sum = 0;
          for (int c = 0; c < channels; ++c) sum += frame[c];
          std::fill(frame, frame + channels, sum / float(channels));
        }
      }
    }
    if (ending) {
      // Silence pushes the delayed end out.
      got = std::min<long long>(kBlock, flushLeft);
      flushLeft -= got;
      std::fill(block.begin(), block.begin() + std::ptrdiff_t(got * channels), 0.f);
    }
    if (got == 0) continue;
    limiter.process(block.data(), limited.data(), int(got));
    const long long from = std::min<long long>(skip, got);
    skip -= from;
    const long long frames = got - from;
    if (frames <= 0) continue;
    quantise(limited.data() + from * channels, std::size_t(frames) * channels, job.quantBits, handOff.next());
    handOff.push(frames);
  }
  // From here on only this thread touches the result.
  if (!handOff.finish()) return r;
  if (!ended.isEmpty()) {
    r.error = ended;
    return r;
  }
  for (Output& o : outputs) {
    if (!*o.sf) continue;
    const bool closed = o.sf->close();
    const sf_count_t frames = o.written;
    const bool ok = closed && o.atomic->commit(-1, [frames](const QString& temporary) {
      SF_INFO check{};
      SndFile f(sf_open(QFile::encodeName(temporary).constData(), SFM_READ, &check));
      if (!f) return QString("it cannot be read back");
      return check.frames == frames ? QString() : QString("it holds %1 of %2 frames").arg(check.frames).arg(frames);
    });
    if (!ok && failed(o.file, native(o.file.path) + " was not written: " +
                                  (closed ? o.atomic->errorString() : QString("it cannot be closed")) +
                                  "; any earlier file of that name is kept"))
      return r;
  }
  if (job.measure) measured(meter, peaks, r);
  r.reductionDb = limiter.maxReductionDb();
  r.ok = true;
  return r;
}

}  // namespace

LimitedRenderResult renderLimited(const LimitedRenderJob& job, const RenderControl& control) {
  // The limiter's estimate of the waveform between the samples and the rounding to whole samples
  // may each leave a trace above the ceiling, and true-peak meters differ on inter-sample peaks
  // (ffmpeg's EBU R128 meter reads up to about 0.12 dB above a 4x sinc resampler on bright
  // electronic music): aim lower by more than that, and where the meter still finds the result
  // over, render again lower by the excess.
  double ceiling = job.ceilingDb - 0.15;
  LimitedRenderResult r;
  for (int attempt = 0; attempt < 3; ++attempt) {
    r = renderOnce(job, ceiling, control);
    // An unmeasured job keeps its peak at -144 and so ends after one pass. After the third pass
    // the last result stands.
    if (!r.ok || r.truePeakDb <= job.ceilingDb) break;
    // With a ceiling of -1.0 the first pass aims at -1.15; a measured -0.95 is 0.05 over, so the
    // next aims at -1.22.
    ceiling -= r.truePeakDb - job.ceilingDb + 0.02;
  }
  return r;
}

QString loudnessText(double lufs, double truePeakDb) {
  return fmt("%2.1f", lufs) + " LUFS, true peak " + fmt("%2.1f", truePeakDb) + " dBTP";
}

QString shortfallText(double targetLufs, double reachedLufs, double ceilingDb) {
  return QString(
             "Target %1 LUFS not reached: %2 LUFS written (%3 LU short), more than %4 dB of limiting would be "
             "needed at %5 dBTP.")
      .arg(targetLufs, 0, 'f', 1)
      .arg(reachedLufs, 0, 'f', 1)
      .arg(targetLufs - reachedLufs, 0, 'f', 1)
      .arg(kMostLimiting, 0, 'f', 0)
      .arg(ceilingDb, 0, 'f', 1);
}

bool channelsIdentical(const QString& file) {
  SF_INFO info{};
  BufferedSoundFile in;
  if (!in.open(file, SFM_READ, &info) || info.channels <= 0) return false;
  if (info.channels == 1) return true;
  std::vector<int> block(std::size_t(kBlock) * info.channels);
  for (;;) {
    const sf_count_t got = sf_readf_int(in.get(), block.data(), kBlock);
    if (got <= 0) break;
    for (sf_count_t f = 0; f < got; ++f)
      for (int c = 1; c < info.channels; ++c)
        if (block[f * info.channels + c] != block[f * info.channels]) return false;
  }
  return sf_error(in.get()) == SF_ERR_NO_ERROR;
}

bool peakBelow(const QString& file, double dbfs) {
  SF_INFO info{};
  BufferedSoundFile in;
  if (!in.open(file, SFM_READ, &info) || info.channels <= 0) return false;
  const float limit = float(std::pow(10.0, dbfs / 20));
  std::vector<float> block(std::size_t(kBlock) * info.channels);
  for (;;) {
    const sf_count_t got = sf_readf_float(in.get(), block.data(), kBlock);
    if (got <= 0) break;
    for (sf_count_t i = 0; i < got * info.channels; ++i)
      if (std::fabs(block[std::size_t(i)]) >= limit) return false;
  }
  return sf_error(in.get()) == SF_ERR_NO_ERROR;
}

LimitedRenderResult measureLoudness(const QString& file) {
  LimitedRenderResult r;
  SF_INFO info{};
  BufferedSoundFile in;
  if (!in.open(file, SFM_READ, &info)) {
    r.error = native(file) + " cannot be read: " + sf_strerror(nullptr);
    return r;
  }
  if (info.channels <= 0 || info.samplerate <= 0) {
    r.error = native(file) + " holds no audio";
    return r;
  }
  LoudnessMeter meter(info.channels, info.samplerate);
  std::vector<float> block(std::size_t(kBlock) * info.channels);
  TruePeakLimiter::Meter peaks(info.channels);
  for (;;) {
    const sf_count_t got = sf_readf_float(in.get(), block.data(), kBlock);
    if (got <= 0) break;
    r.frames += got;
    meter.add(block.data(), long(got));
    peaks.add(block.data(), long(got));
  }
  if (sf_error(in.get()) != SF_ERR_NO_ERROR) {
    r.error = native(file) + " cannot be read: " + sf_strerror(in.get());
    return r;
  }
  measured(meter, peaks, r);
  r.ok = true;
  return r;
}

namespace {
bool silent(const LimitedRenderResult& r) { return r.integratedLufs <= -70; }
}  // namespace

LoudnessTargetResult findLoudnessGain(const LimitedRenderJob& job, double targetLufs, double toleranceLu,
                                      const RenderControl& control) {
  LoudnessTargetResult t;
  const LimitedRenderResult input = measureLoudness(job.input);
  t.render = input;
  if (!input.ok || silent(input)) return t;  // silence has no loudness to bring anywhere
  // The most gain whose peaks the limiter can take within its allowance.
  const double most = job.ceilingDb + kMostLimiting - input.truePeakDb;
  double gain = std::min(targetLufs - input.integratedLufs, most);
  // Gain alone reaches the target where the peaks stay under the ceiling; above it, the limiter
  // takes loudness away, so the gain is raised until the measure meets the target.
  t.render.integratedLufs = input.integratedLufs + gain;
  t.render.truePeakDb = input.truePeakDb + gain;
  if (gain + input.truePeakDb > job.ceilingDb) {
    LimitedRenderJob probe = job;
    double lastGain = 0, lastLoudness = input.integratedLufs;
    for (int i = 0; i < 8; ++i) {
      probe.gainDb = gain;
      const LimitedRenderResult r = renderLimited(probe, control);
      t.render = r;
      t.gainDb = gain;
      if (!r.ok) return t;
      const double miss = targetLufs - r.integratedLufs;
      if (std::abs(miss) <= toleranceLu || (gain >= most && miss > 0)) {
        t.rendered = true;
        break;
      }
      // Secant step on loudness against gain (the limiter makes the slope fall below 1).
      const double slope = gain != lastGain ? (r.integratedLufs - lastLoudness) / (gain - lastGain) : 1.0;
      lastGain = gain;
      lastLoudness = r.integratedLufs;
      gain = std::min(most, gain + miss / std::clamp(slope, 0.1, 1.0));
    }
  }
  t.gainDb = gain;
  if (t.render.ok && t.render.integratedLufs < targetLufs - toleranceLu)
    t.shortfall = targetLufs - t.render.integratedLufs;
  return t;
}

LoudnessTargetResult renderToLoudness(LimitedRenderJob job, double targetLufs, double toleranceLu,
                                      const RenderControl& control) {
  LoudnessTargetResult t = findLoudnessGain(job, targetLufs, toleranceLu, control);
  if (!t.render.ok) return t;
  job.gainDb = t.gainDb;
  if (!t.rendered) t.render = renderLimited(job, control);
  t.shortfall = t.render.ok && !silent(t.render) && t.render.integratedLufs < targetLufs - toleranceLu
                    ? targetLufs - t.render.integratedLufs
                    : 0;
  return t;
}

}  // namespace qelm
