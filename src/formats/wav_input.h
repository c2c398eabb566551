#pragma once
// Reading the audio the analyser measures: the header fields it shows, and the frames of a
// 16-bit stereo 44100 Hz PCM WAV file (the only form it measures).

#include <QString>
#include <cstdint>

#include "formats/buffered_sound_file.h"

namespace qelm {

// Fields of the first bytes of a WAV file, as they stand (0 where the file is too short).
struct WavHeaderInfo {
  int channels = 0;        // byte 22
  int bitsPerSample = 0;   // offset 34
  long sampleRate = 0;     // offset 24, 32-bit little endian
  int formatTag = 0;       // offset 20, 16-bit little endian
  long long riffSize = 0;  // offset 4, 32-bit little endian
  long long fileSize = 0;
};
WavHeaderInfo readWavHeaderInfo(const QString& path);
// The text shown for a format tag ("Wave Format PCM" ...), the number for unknown tags.
QString formatTagText(int tag);

class WavReader {
 public:
  WavReader() = default;
  ~WavReader();
  WavReader(const WavReader&) = delete;
  WavReader& operator=(const WavReader&) = delete;

  // Opens a 16-bit stereo 44100 Hz PCM WAV file; false with a reason that says what the file is.
  bool open(const QString& path, QString* why);
  void close();
  long long frames() const { return frames_; }
  long long dataBytes() const { return frames_ * 4; }
  // Reads up to `frames` interleaved frames; returns the frames read, 0 at the end.
  int read(std::int16_t* interleaved, int frames);

 private:
  BufferedSoundFile sound_;
  long long frames_ = 0;
};

// Whether the file is one the analyser measures; when not, why (for messages).
bool isAnalysableWav(const QString& path, QString* why);

}  // namespace qelm
