#pragma once
// Wave file reader: hands out the file as 16-bit stereo frames (mono is doubled). Positions are in
// milliseconds as the transport sees them; a seek from another thread takes effect at the next read.

#include <QString>
#include <atomic>
#include <functional>

#include "audio/audio_source.h"
#include "formats/buffered_sound_file.h"

typedef struct sf_private_tag SNDFILE;

namespace qelm {

class WaveReader : public AudioSource {
 public:
  WaveReader() = default;
  ~WaveReader() override;
  WaveReader(const WaveReader&) = delete;
  WaveReader& operator=(const WaveReader&) = delete;

  // Opens the file; an empty name unloads. False when the file cannot be read as audio.
  bool setFileName(const QString& path);
  QString fileName() const { return fileName_; }
  bool isOpen() const { return bool(sound_); }
  QString lastError() const { return error_; }

  std::int64_t lengthFrames() const { return frames_; }
  std::int64_t durationMs() const;
  std::int64_t dataSize() const { return frames_ * kFrameBytes; }  // as 16-bit stereo
  int fileSampleRate() const { return rate_; }
  int fileChannels() const { return channels_; }

  std::int64_t positionFrames() const;
  std::int64_t positionMs() const;
  void setPositionFrames(std::int64_t frame);
  void setPositionMs(std::int64_t ms);

  // Back to the start, ready to play again.
  void stop();
  // Unloads the file; raises onClose.
  void close();

  int read(Sample* out, int frames) override;
  // The next frames from the current position, which stays (at most kPeekFrames); none while a
  // seek waits or at the end. The next reads hand them out without reading them again.
  static constexpr int kPeekFrames = 8192;
  int peek(Sample* out, int frames) override;

  // Raised (on the reading thread) when the end of the file is reached, and by close().
  std::function<void()> onClose;

 private:
  void release();
  // Reads from the file's current position; `advance` counts the frames into the position.
  int readFrames(Sample* out, int frames, bool advance);
  BufferedSoundFile sound_;
  QString fileName_;
  QString error_;
  std::int64_t frames_ = 0;
  int rate_ = kSampleRate;
  int channels_ = 2;
  std::atomic<std::int64_t> position_{0};
  std::atomic<std::int64_t> pendingSeek_{-1};
  std::atomic<bool> ended_{false};
  Sample scratch_[kBlockFrames * 8];
  Sample peeked_[kPeekFrames * 2];
  int peekedFrames_ = 0;  // read from the file by a peek, not yet handed out
};

}  // namespace qelm
