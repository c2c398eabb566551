#pragma once
// Helpers shared by the tests: an event-loop application, temporary folders, generated audio.

#include <QString>
#include <QTemporaryDir>

#include <cstdint>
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

// Writes 16-bit PCM WAV (stereo unless channels says otherwise); returns false on failure.
bool writeWav(const QString& path, const Frames& frames, int sampleRate = 44100, int channels = 2);
// Writes WAV in another sample format: bits 8, 16, 24 or 32 (integer PCM), or 0 for 32-bit float.
bool writeWavFormat(const QString& path, const Frames& frames, int sampleRate, int channels, int bits);
// Reads any file libsndfile reads into 16-bit interleaved frames.
bool readWav(const QString& path, Frames& frames, int* sampleRate = nullptr, int* channels = nullptr);

// The path of the built sonvarra executable (set by the test runner).
QString sonvarraBinary();
// The source tree root.
QString sourceRoot();

}  // namespace qelm::test

#include <ostream>

// Readable QString values in test failure messages.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
