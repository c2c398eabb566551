#pragma once
// Wave file writer: 16-bit stereo PCM at 44100 Hz. The file is written through the checked write
// path (core/atomic_file.h): under a temporary name, and it takes its own name when it is closed
// whole, so a half-written render never stands under the real name nor replaces an older one.

#include <QString>
#include <atomic>
#include <functional>
#include <memory>

#include "core/atomic_file.h"
#include "audio/audio_source.h"
#include "formats/buffered_sound_file.h"

typedef struct sf_private_tag SNDFILE;

namespace qelm {

class WaveWriter {
 public:
  WaveWriter() = default;
  ~WaveWriter();
  WaveWriter(const WaveWriter&) = delete;
  WaveWriter& operator=(const WaveWriter&) = delete;

  // The file to write; an empty name unloads (closing an open file first).
  void setFileName(const QString& path);
  // A discarding writer (the hunting renders, whose audio nobody keeps) counts what it is given
  // and writes no file, so a hunting pass costs no disk, also when it rewinds.
  void setDiscarding(bool on) { discarding_ = on; }
  bool discarding() const { return discarding_; }
  QString fileName() const { return fileName_; }

  bool open();  // false with lastError() set when the file cannot be created
  bool isOpen() const { return bool(sound_) || counting_; }
  bool write(const Sample* frames, int count);
  // Stops writing: the file is finished and renamed into place (unless writing failed, which
  // lastError() then says and the old file stays); raises onClose.
  void stop();
  void close() { stop(); }

  std::int64_t framesWritten() const { return written_; }
  std::int64_t durationMs() const { return written_ * 1000 / kSampleRate; }
  std::int64_t dataSize() const { return written_ * kFrameBytes; }
  QString lastError() const { return error_; }

  std::function<void()> onClose;

 private:
  std::unique_ptr<AtomicFile> output_;
  BufferedSoundFile sound_;
  QString fileName_;
  QString error_;
  std::atomic<std::int64_t> written_{0};
  bool discarding_ = false;
  bool counting_ = false;  // open while discarding
};

}  // namespace qelm
