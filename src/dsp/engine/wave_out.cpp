/*
 * Plays a pulled sample source through a Qt audio sink. start wraps the input in a read-only
 * device and hands it to the sink, which then calls readData for bytes. A short read marks the
 * stream as ended, and isPlaying turns false. close undoes start and also runs first in it, so
 * start may be called again.
 */
#include "dsp/engine/wave_out.h"

#include <QAudioSink>

namespace qelm {

qint64 PullDevice::readData(char* data, qint64 maxSize) {
  if (!input_ || ended_) return 0;
  const int frames = int(maxSize / kFrameBytes);
  const int got = frames > 0 ? input_->read(reinterpret_cast<Sample*>(data), frames) : 0;
  if (got < frames) ended_ = true;
  return qint64(got) * kFrameBytes;
}

WaveOut::WaveOut(SoundDevices& devices) : devices_(devices) {}

WaveOut::~WaveOut() { close(); }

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
  // The sink holds a raw pointer to the device, so it must stop and go first.
  if (sink_) sink_->stop();
  sink_.reset();
  device_.reset();
  paused_ = false;
}

bool WaveOut::isPlaying() const {
  return sink_ && !paused_ && !device_->ended() && sink_->state() != QAudio::StoppedState;
}

}  // namespace qelm
