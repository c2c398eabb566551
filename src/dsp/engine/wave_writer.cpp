/*
 * Writes 16-bit WAV data to a part file and moves it to its final name on stop. The order is open,
 * write, stop. Calling open on an open file changes nothing.
 */
#include "dsp/engine/wave_writer.h"

#include <sndfile.h>

#include <QFile>

namespace qelm {

WaveWriter::~WaveWriter() {
  // Clearing the callback keeps stop from calling out during destruction.
  onClose = nullptr;
  stop();
}

void WaveWriter::setFileName(const QString& path) {
  if (file_) stop();
  fileName_ = path;
}

bool WaveWriter::open() {
  if (file_) return true;
  error_.clear();
  written_ = 0;
  if (fileName_.isEmpty()) {
    error_ = "no output file named";
    return false;
  }
  SF_INFO info{};
  info.samplerate = kSampleRate;
  info.channels = kChannels;
  info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
  QFile::remove(partName());
  file_ = sf_open(partName().toLocal8Bit().constData(), SFM_WRITE, &info);
  if (!file_) {
    error_ = QString("%1: %2").arg(fileName_, sf_strerror(nullptr));
    return false;
  }
  return true;
}

bool WaveWriter::write(const Sample* frames, int count) {
  // An empty block counts as success only while a file is open.
  if (!file_ || count <= 0) return file_ != nullptr;
  const sf_count_t done = sf_writef_short(file_, frames, count);
  written_ += done;
  if (done != count) {
    error_ = QString("%1: %2").arg(fileName_, sf_strerror(file_));
    return false;
  }
  return true;
}

void WaveWriter::stop() {
  if (!file_) return;
  sf_close(file_);
  file_ = nullptr;
  // QFile::rename does not overwrite, so the old file goes first.
  QFile::remove(fileName_);
  if (!QFile::rename(partName(), fileName_)) error_ = QString("%1: cannot be renamed into place").arg(fileName_);
  if (onClose) onClose();
}

}  // namespace qelm
