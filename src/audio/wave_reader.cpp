/*
 * Delivers a sound file as stereo frames through read(), with peek() looking ahead into a buffer
 * that later reads drain first. Seeks are only recorded in an atomic; the next read() carries them
 * out, so the file handle moves on the reading thread. position_ counts frames handed out, so
 * after a peek the file itself stands peekedFrames_ further on.
 */
#include "audio/wave_reader.h"

#include <sndfile.h>

#include <algorithm>

namespace qelm {

WaveReader::~WaveReader() { release(); }

void WaveReader::release() {
  sound_.close();
  frames_ = 0;
  position_ = 0;
  pendingSeek_ = -1;
  ended_ = false;
  peekedFrames_ = 0;
}

bool WaveReader::setFileName(const QString& path) {
  release();
  fileName_ = path;
  error_.clear();
  if (path.isEmpty()) return true;
  SF_INFO info{};
  if (!sound_.open(path, SFM_READ, &info)) {
    error_ = QString("%1: %2").arg(path, sf_strerror(nullptr));
    return false;
  }
  if (info.channels < 1 || info.channels > 8 || info.samplerate <= 0) {
    error_ = QString("%1: %2 channels at %3 Hz cannot be played").arg(path).arg(info.channels).arg(info.samplerate);
    sound_.close();
    return false;
  }
  frames_ = info.frames;
  rate_ = info.samplerate;
  channels_ = info.channels;
  return true;
}

std::int64_t WaveReader::durationMs() const { return rate_ > 0 ? frames_ * 1000 / rate_ : 0; }

std::int64_t WaveReader::positionFrames() const {
  // A waiting seek already counts as the position, before read() has performed it.
  const std::int64_t pending = pendingSeek_.load();
  return pending >= 0 ? pending : position_.load();
}

std::int64_t WaveReader::positionMs() const { return rate_ > 0 ? positionFrames() * 1000 / rate_ : 0; }

void WaveReader::setPositionFrames(std::int64_t frame) {
  pendingSeek_ = std::clamp<std::int64_t>(frame, 0, frames_);
  ended_ = false;
}

void WaveReader::setPositionMs(std::int64_t ms) { setPositionFrames(ms * rate_ / 1000); }

void WaveReader::stop() { setPositionFrames(0); }

void WaveReader::close() {
  const bool wasOpen = bool(sound_);
  release();
  fileName_.clear();
  if (wasOpen && onClose) onClose();
}

int WaveReader::read(Sample* out, int frames) {
  if (!sound_) return 0;
  // Taking and clearing the request in one step keeps a seek that arrives later for the next read.
  const std::int64_t seek = pendingSeek_.exchange(-1);
  if (seek >= 0) {
    sf_seek(sound_.get(), seek, SEEK_SET);
    position_ = seek;
    peekedFrames_ = 0;
  }
  if (ended_) return 0;
  // What a peek read comes first.
  const int early = std::min(frames, peekedFrames_);
  if (early > 0) {
    std::copy(peeked_, peeked_ + 2 * early, out);
    // With 100 frames peeked and 30 read, the other 70 move to the front.
    std::copy(peeked_ + 2 * early, peeked_ + 2 * peekedFrames_, peeked_);
    peekedFrames_ -= early;
    position_ += early;
  }
  const int done = early + readFrames(out + 2 * early, frames - early, true);
  // A file ending exactly on a block boundary is noticed one read later, which returns 0.
  if (done < frames) {
    ended_ = true;
    if (onClose) onClose();
  }
  return done;
}

int WaveReader::readFrames(Sample* out, int frames, bool advance) {
  int done = 0;
  // With at most 8 channels accepted on opening, scratch_ holds at least kBlockFrames frames.
  const int maxChunk = int(sizeof(scratch_) / sizeof(Sample)) / channels_;
  while (done < frames) {
    const int want = std::min(frames - done, maxChunk);
    sf_count_t got;
    if (channels_ == 2) {
      got = sf_readf_short(sound_.get(), out + 2 * done, want);
    } else {
      got = sf_readf_short(sound_.get(), scratch_, want);
      for (sf_count_t i = 0; i < got; ++i) {
        const Sample l = scratch_[i * channels_];
        // Mono fills both sides; beyond two channels only the first two are kept.
        const Sample r = channels_ > 1 ? scratch_[i * channels_ + 1] : l;
        out[2 * (done + i)] = l;
        out[2 * (done + i) + 1] = r;
      }
    }
    if (got <= 0) break;
    done += int(got);
    if (advance) position_ += got;
  }
  return done;
}

int WaveReader::peek(Sample* out, int frames) {
  if (!sound_ || ended_ || pendingSeek_.load() >= 0) return 0;
  frames = std::min(frames, kPeekFrames);
  // Only the shortfall is read: with 100 frames held and 256 wanted, 156.
  if (peekedFrames_ < frames) peekedFrames_ += readFrames(peeked_ + 2 * peekedFrames_, frames - peekedFrames_, false);
  const int n = std::min(frames, peekedFrames_);
  std::copy(peeked_, peeked_ + 2 * n, out);
  return n;
}

}  // namespace qelm
