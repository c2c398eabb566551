/*
 * Writes rendered frames as a WAV file through libsndfile into an AtomicFile's temporary, or only
 * counts them when discarding. open() picks the mode, write() adds to the frame count, and stop()
 * finishes: it closes the sound file, reads the temporary back to compare frame counts and commits
 * it under the real name. A write error kept in error_ blocks that commit, so the old file stays.
 */
#include "audio/wave_writer.h"

#include <sndfile.h>

#include <QFile>
#include <algorithm>

#include "core/atomic_file.h"

namespace qelm {

WaveWriter::~WaveWriter() {
  // Cleared first, because stop() would otherwise call back into the owner while the writer is
  // being destroyed.
  onClose = nullptr;
  stop();
}

void WaveWriter::setFileName(const QString& path) {
  if (sound_) stop();
  fileName_ = path;
}

bool WaveWriter::open() {
  if (sound_ || counting_) return true;
  error_.clear();
  written_ = 0;
  if (discarding_) {
    counting_ = true;
    return true;
  }
  if (fileName_.isEmpty()) {
    error_ = "no output file named";
    return false;
  }
  output_ = std::make_unique<AtomicFile>(fileName_);
  if (!output_->open()) {
    error_ = QString("%1: %2").arg(fileName_, output_->errorString());
    output_.reset();
    return false;
  }
  SF_INFO info{};
  info.samplerate = kSampleRate;
  info.channels = kChannels;
  info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
  if (!sound_.open(output_->temporaryPath(), SFM_WRITE, &info)) {
    error_ = QString("%1: %2").arg(fileName_, sf_strerror(nullptr));
    output_.reset();
    return false;
  }
  return true;
}

bool WaveWriter::write(const Sample* frames, int count) {
  if (counting_) {
    written_ += std::max(count, 0);
    return true;
  }
  if (!sound_ || count <= 0) return bool(sound_);
  const sf_count_t done = sf_writef_short(sound_.get(), frames, count);
  written_ += done;
  if (done != count) {
    error_ = QString("%1: %2").arg(fileName_, sf_strerror(sound_.get()));
    return false;
  }
  return true;
}

void WaveWriter::stop() {
  if (counting_) {
    counting_ = false;
    if (onClose) onClose();
    return;
  }
  if (!sound_) return;
  // The close completes the header, so it has to come before the check in commit() reads the frame
  // count back.
  const bool closed = sound_.close();
  const std::int64_t frames = written_;
  // Only a file that holds every frame written replaces the real name.
  const bool ok = error_.isEmpty() && closed && output_->commit(-1, [frames](const QString& temporary) {
    SF_INFO info{};
    SNDFILE* check = sf_open(QFile::encodeName(temporary).constData(), SFM_READ, &info);
    if (!check) return QString("it cannot be read back");
    sf_close(check);
    return info.frames == frames ? QString() : QString("it holds %1 of %2 frames").arg(info.frames).arg(frames);
  });
  if (!ok && error_.isEmpty())
    error_ = QString("%1: %2").arg(fileName_, closed ? output_->errorString() : QString("cannot be closed"));
  // Destroying an AtomicFile that was not committed removes its temporary.
  output_.reset();
  if (onClose) onClose();
}

}  // namespace qelm
