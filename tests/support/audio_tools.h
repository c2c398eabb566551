#pragma once
// Audio files in other formats than WAV, made and inspected with the system's converters.

#include <QString>

namespace qelm::test {

// Frames, sample rate, channels and libsndfile format of an audio file; frames < 0 when unreadable.
struct AudioInfo {
  long long frames = -1;
  int rate = 0, channels = 0, format = 0;
};
AudioInfo audioInfo(const QString& path);

// Makes an audio file of the format its extension names from a WAV file with sox or ffmpeg.
bool encodeWith(const QString& wav, const QString& out);

}  // namespace qelm::test
