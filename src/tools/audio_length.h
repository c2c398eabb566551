#pragma once
// How long an audio file is as it stands on disk, and whether it is whole: the check of what an
// external converter wrote before it replaces anything. A converter may end with success and still
// leave a short file (an encoder on a full disk), so the file itself is looked at.

#include <QString>

namespace qelm {

struct AudioLength {
  double seconds = -1;  // < 0: not known
  QString damage;       // why the file is incomplete or not of its kind; empty when whole
};

// RIFF WAVE: the format chunk and all of the data chunk its header announces must be present.
AudioLength wavLength(const QString& path);
// A WAV that is exactly what the converter writes for 16-bit 44100 Hz stereo PCM: the plain 44-byte
// header (no other chunk) and whole frames filling the rest of the file as the header says.
bool isCdFormatWav(const QString& path);
// MPEG audio (MP3, MP2): the frames counted to the end of the file; a last frame cut short or no
// frame at all is damage.
AudioLength mpegAudioLength(const QString& path);
// The best known length of a converter's input: WAV by its header, MP3 by its frames counted (less
// what a decoder may drop of its codec's delay and padding), other formats libsndfile reads by
// their frames; < 0 when not known.
double inputSeconds(const QString& path);

// Why the output a converter wrote is not good, or an empty text: the output (WAV, or MP3 when its
// name ends so) must be whole and, when the input's length is known (>= 0), not shorter than it.
QString converterOutputProblem(const QString& output, bool mp3, double inputSeconds);

}  // namespace qelm
