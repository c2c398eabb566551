#pragma once
// Helpers shared by the tests: an event-loop application, temporary folders, generated audio.

#include <QString>
#include <QTemporaryDir>

#include <QStringList>

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace qelm::test {

// Makes sure a QCoreApplication exists for code that uses the event loop.
void ensureApplication();

// Interleaved 16-bit stereo frames.
using Frames = std::vector<std::int16_t>;

// A sine of `frequency` Hz at `amplitude` (fraction of full scale) on the chosen channels.
Frames sine(double frequency, double amplitude, double seconds, bool left = true, bool right = true,
            int sampleRate = 44100);
Frames silence(double seconds, int sampleRate = 44100);
Frames noise(double amplitude, double seconds, unsigned seed = 1, int sampleRate = 44100);
// Two tones (330 Hz and 2.5 kHz), the right channel `lead` dB above the left (the left above the
// right when negative); the louder channel peaks at `loud` of full scale for the first half of the
// time and at `quiet` for the second.
Frames twoLevelSong(double lead, double loud, double quiet, double seconds);

// Writes 16-bit PCM WAV (stereo unless channels says otherwise); returns false on failure.
bool writeWav(const QString& path, const Frames& frames, int sampleRate = 44100, int channels = 2);
// Writes WAV in another sample format: bits 8, 16, 24 or 32 (integer PCM), or 0 for 32-bit float.
bool writeWavFormat(const QString& path, const Frames& frames, int sampleRate, int channels, int bits);
// Reads any file libsndfile reads into 16-bit interleaved frames.
bool readWav(const QString& path, Frames& frames, int* sampleRate = nullptr, int* channels = nullptr);

// Writes 32-bit float WAV from interleaved samples (fraction of full scale).
bool writeWavFloat(const QString& path, const std::vector<float>& samples, int sampleRate = 44100, int channels = 2);
// A stereo 1 kHz sine, the same on both channels, as a list of (seconds, dBFS) steps.
std::vector<float> steppedSine(const std::vector<std::pair<double, double>>& steps, double frequency = 1000.0,
                               int sampleRate = 44100);

// Lays out a program folder in `dir` with the set-up script (working folders, converters, scanner).
// Returns an error text, empty on success.
QString makeProgramFolder(const QString& dir);

// Runs the event loop (with `events`, else sleeps) until `done()` holds, at most `ms` milliseconds;
// returns done(). The bound is for a run that never gets there, not a measure of speed.
bool waitUntil(const std::function<bool()>& done, int ms = 30000, bool events = true);

// Runs a program with an argument list; returns its exit code (-1 when it did not run).
int runProgram(const QString& program, const QStringList& args, QString* output = nullptr,
               const QString& workingDir = QString());

// The path of the built sonvarra executable (set by the test runner).
QString sonvarraBinary();
// The source tree root.
QString sourceRoot();

}  // namespace qelm::test

#include <ostream>

// Readable QString values in test failure messages.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
