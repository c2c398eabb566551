/*
 * Plays an audio source through a Qt sink that pulls its data from a PullDevice. start() first
 * clears away both the current sink and one still playing out. Playback then ends either at once
 * through close(), or through finish(), which hands sink and device to the draining pair until a
 * timer or silence() releases them.
 */
#include "audio/io/wave_out.h"

#include <QAudioSink>
#include <QTimer>
#include <algorithm>

namespace qelm {

qint64 PullDevice::readData(char* data, qint64 maxSize) {
  if (!input_ || ended_) return 0;
  const int frames = int(maxSize / kFrameBytes);
  // A request smaller than one frame returns 0 without counting as the end of the input.
  const int got = frames > 0 ? input_->read(reinterpret_cast<Sample*>(data), frames) : 0;
  // A stage may hand over fewer frames than asked (a block boundary); only nothing at all is the end.
  if (frames > 0 && got <= 0) ended_ = true;
  return qint64(got) * kFrameBytes;
}

WaveOut::WaveOut(SoundDevices& devices) : devices_(devices) {}

WaveOut::~WaveOut() {
  close();
  silence();
}

QAudioFormat WaveOut::format() {
  QAudioFormat f;
  f.setSampleRate(kSampleRate);
  f.setChannelCount(kChannels);
  f.setSampleFormat(QAudioFormat::Int16);
  return f;
}

bool WaveOut::hasDevice() const { return devices_.count() > 0 && !devices_.device().isNull(); }

bool WaveOut::start() {
  close();
  silence();
  if (!hasDevice() || !input_) return false;
  device_ = std::make_unique<PullDevice>(input_);
  device_->open(QIODevice::ReadOnly);
  sink_ = std::make_unique<QAudioSink>(devices_.device(), format());
  sink_->setBufferSize(kBufferSize);
  sink_->start(device_.get());
  paused_ = false;
  return sink_->error() == QAudio::NoError;
}

void WaveOut::pause() {
  if (sink_) sink_->suspend();
  paused_ = true;
}

void WaveOut::restart() {
  if (sink_) sink_->resume();
  paused_ = false;
}

void WaveOut::close() {
  // The sink reads from device_, so it is stopped and destroyed first.
  if (sink_) sink_->stop();
  sink_.reset();
  device_.reset();
  paused_ = false;
}

void WaveOut::finish() {
  if (!sink_) return;
  silence();
  const qint64 queued = std::max<qint64>(0, sink_->bufferSize() - sink_->bytesFree());
  // The playing time of the queued bytes plus a margin: a full buffer of one second gives 1250 ms.
  const int ms = int(queued * 1000 / (kSampleRate * kFrameBytes)) + 250;
  draining_ = sink_.release();
  drainingDevice_ = std::move(device_);
  paused_ = false;
  // The sink is the timer's context object, so deleting it in silence() also cancels this
  // callback. The destructor calls silence(), which keeps the captured this valid.
  QTimer::singleShot(ms, draining_.data(), [this] {
    // Deleted later: this runs in the sink's own timer event.
    draining_->stop();
    draining_->deleteLater();
    draining_.clear();
    drainingDevice_.reset();
  });
}

void WaveOut::silence() {
  if (draining_) {
    draining_->stop();
    delete draining_.data();
  }
  drainingDevice_.reset();
}

bool WaveOut::isPlaying() const {
  return sink_ && !paused_ && !device_->ended() && sink_->state() != QAudio::StoppedState;
}

}  // namespace qelm
