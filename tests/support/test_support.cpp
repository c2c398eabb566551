/*
 * Generates test signals in memory, moves them to and from disk through libsndfile, and drives the
 * event loop and external programs for the tests. The generators return interleaved stereo
 * samples, left first, which the writers take unchanged. Signal and file helpers keep no state
 * between calls; the one shared object is the application, which must exist before a wait that
 * processes events. Laying out a program folder relies on the two path lookups at the end.
 */
#include "support/test_support.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QThread>

#include <sndfile.h>

#include <cmath>
#include <memory>
#include <random>

namespace qelm::test {

void ensureApplication() {
  if (QCoreApplication::instance()) return;
  // QCoreApplication keeps references to argc and argv, so both must live as long as the
  // application itself, hence static.
  static int argc = 1;
  static char name[] = "qelm-tests";
  static char* argv[] = {name, nullptr};
  static QCoreApplication app(argc, argv);
}

// A channel that is not chosen stays at zero. The length is rounded to whole frames: 3 s at 44100
// Hz gives 132300 frames, or 264600 samples. An amplitude above 1 would not fit 16 bits.
Frames sine(double frequency, double amplitude, double seconds, bool left, bool right, int sampleRate) {
  const auto n = static_cast<std::size_t>(std::llround(seconds * sampleRate));
  Frames f(n * 2, 0);
  for (std::size_t i = 0; i < n; ++i) {
    const auto v = static_cast<std::int16_t>(std::lround(amplitude * 32767.0 * std::sin(2 * M_PI * frequency * i / sampleRate)));
    if (left) f[2 * i] = v;
    if (right) f[2 * i + 1] = v;
  }
  return f;
}

Frames silence(double seconds, int sampleRate) {
  return Frames(static_cast<std::size_t>(std::llround(seconds * sampleRate)) * 2, 0);
}

Frames noise(double amplitude, double seconds, unsigned seed, int sampleRate) {
  // A fixed seed makes the noise repeatable from run to run. Every sample is a draw of its own, so
  // left and right differ.
  std::mt19937 rng(seed);
  std::uniform_real_distribution<double> d(-amplitude, amplitude);
  Frames f(static_cast<std::size_t>(std::llround(seconds * sampleRate)) * 2);
  for (auto& s : f) s = static_cast<std::int16_t>(std::lround(d(rng) * 32767.0));
  return f;
}

Frames twoLevelSong(double lead, double loud, double quiet, double seconds) {
  Frames f;
  const int n = int(seconds * 44100);
  // The louder channel keeps factor 1 and the other is lowered: a lead of 2 gives l = 0.794 and r
  // = 1, a lead of -1.5 gives l = 1 and r = 0.841.
  const double l = lead > 0 ? std::pow(10.0, -lead / 20) : 1, r = lead < 0 ? std::pow(10.0, lead / 20) : 1;
  for (int i = 0; i < n; ++i) {
    const double t = i / 44100.0;
    const double a = i < n / 2 ? loud : quiet;
    // The weights 0.7 and 0.3 add up to 1, so the sum of the two tones cannot exceed a.
    const double x = a * (0.7 * std::sin(2 * M_PI * 330 * t) + 0.3 * std::sin(2 * M_PI * 2500 * t));
    f.push_back(std::int16_t(std::lround(32767 * x * l)));
    f.push_back(std::int16_t(std::lround(32767 * x * r)));
  }
  return f;
}

bool writeWav(const QString& path, const Frames& frames, int sampleRate, int channels) {
  SF_INFO info{};
  info.samplerate = sampleRate;
  info.channels = channels;
  info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
  SNDFILE* f = sf_open(path.toLocal8Bit().constData(), SFM_WRITE, &info);
  if (!f) return false;
  // Counts samples over all channels, not frames, so the size must be a multiple of the channel
  // count. An empty list writes nothing and still succeeds.
  const sf_count_t written = sf_write_short(f, frames.data(), sf_count_t(frames.size()));
  sf_close(f);
  return written == sf_count_t(frames.size());
}

bool writeWavFormat(const QString& path, const Frames& frames, int sampleRate, int channels, int bits) {
  SF_INFO info{};
  info.samplerate = sampleRate;
  info.channels = channels;
  // A bit depth not listed here ends up as 16-bit PCM, like 16 itself.
  const int sub = bits == 8    ? SF_FORMAT_PCM_U8
                  : bits == 24 ? SF_FORMAT_PCM_24
                  : bits == 32 ? SF_FORMAT_PCM_32
                  : bits == 0  ? SF_FORMAT_FLOAT
                               : SF_FORMAT_PCM_16;
  info.format = SF_FORMAT_WAV | sub;
  SNDFILE* f = sf_open(path.toLocal8Bit().constData(), SFM_WRITE, &info);
  if (!f) return false;
  const sf_count_t written = sf_write_short(f, frames.data(), sf_count_t(frames.size()));
  sf_close(f);
  return written == sf_count_t(frames.size());
}

bool readWav(const QString& path, Frames& frames, int* sampleRate, int* channels) {
  SF_INFO info{};
  SNDFILE* f = sf_open(path.toLocal8Bit().constData(), SFM_READ, &info);
  if (!f) return false;
  // sf_open has filled in info by now; the buffer needs room for frames times channels, while the
  // read below counts in frames. When opening fails, the caller's frames stay untouched.
  frames.resize(std::size_t(info.frames) * info.channels);
  sf_readf_short(f, frames.data(), info.frames);
  sf_close(f);
  if (sampleRate) *sampleRate = info.samplerate;
  if (channels) *channels = info.channels;
  return true;
}

bool writeWavFloat(const QString& path, const std::vector<float>& samples, int sampleRate, int channels) {
  SF_INFO info{};
  info.samplerate = sampleRate;
  info.channels = channels;
  info.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
  SNDFILE* f = sf_open(path.toLocal8Bit().constData(), SFM_WRITE, &info);
  if (!f) return false;
  const sf_count_t written = sf_write_float(f, samples.data(), sf_count_t(samples.size()));
  sf_close(f);
  return written == sf_count_t(samples.size());
}

std::vector<float> steppedSine(const std::vector<std::pair<double, double>>& steps, double frequency, int sampleRate) {
  std::vector<float> out;
  // Runs on across the steps, so the phase continues and a level change adds no jump back to the
  // start of the wave.
  std::size_t n = 0;
  for (const auto& [seconds, dbfs] : steps) {
    // The level is that of the sine's peak: -20 dBFS gives an amplitude of 0.1.
    const double a = std::pow(10.0, dbfs / 20.0);
    const auto count = static_cast<std::size_t>(std::llround(seconds * sampleRate));
    for (std::size_t i = 0; i < count; ++i, ++n) {
      const auto v = static_cast<float>(a * std::sin(2 * M_PI * frequency * double(n) / sampleRate));
      out.push_back(v);
      out.push_back(v);
    }
  }
  return out;
}

bool waitUntil(const std::function<bool()>& done, int ms, bool events) {
  QElapsedTimer waited;
  waited.start();
  while (!done() && waited.elapsed() < ms) {
    // While sleeping, this thread delivers no timers or queued signals, so done() must then depend
    // on other threads or processes.
    if (events)
      QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    else
      QThread::msleep(10);
  }
  // Asked once more, so a condition met during the last pass still counts. done() therefore runs
  // at least twice and must bear repeating.
  return done();
}

int runProgram(const QString& program, const QStringList& args, QString* output, const QString& workingDir) {
  QProcess p;
  p.setProcessChannelMode(QProcess::MergedChannels);
  if (!workingDir.isEmpty()) p.setWorkingDirectory(workingDir);
  // A program that reads its input gets end of file instead of waiting for a terminal.
  p.setStandardInputFile(QProcess::nullDevice());
  p.start(program, args);
  // -1 means no time limit, so a program that never ends blocks the test.
  if (!p.waitForStarted(-1) || !p.waitForFinished(-1)) return -1;
  if (output) *output = QString::fromLocal8Bit(p.readAll());
  // A crashed program reports -1, though its output has been handed over.
  return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

QString makeProgramFolder(const QString& dir) {
  QProcess p;
  // Starts from the full environment so that the script keeps PATH and the rest; only BUILD_DIR is
  // set on top.
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("BUILD_DIR", QFileInfo(sonvarraBinary()).absolutePath());
  p.setProcessEnvironment(env);
  p.setProcessChannelMode(QProcess::MergedChannels);
  p.start("bash", {sourceRoot() + "/scripts/setup-home.sh", dir});
  if (!p.waitForFinished(-1) || p.exitCode() != 0) return "setup-home.sh failed: " + QString::fromLocal8Bit(p.readAll());
  // A zero exit code alone is not enough: the scanner must also be in place and executable.
  if (!QFileInfo(dir + "/Bin/Bs/r128gain").isExecutable()) return "the scanner was not installed into " + dir;
  return {};
}

// The environment variable overrides the path compiled in; one that is set but empty still counts
// as set.
QString sonvarraBinary() { return qEnvironmentVariable("SONVARRA_BIN", SONVARRA_BIN_DEFAULT); }

QString sourceRoot() { return qEnvironmentVariable("SONVARRA_SOURCE", SONVARRA_SOURCE_DEFAULT); }

}  // namespace qelm::test
