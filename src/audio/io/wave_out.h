#pragma once
// Sound output: the chain is pulled by the sound card through Qt Multimedia. With no output
// device nothing is opened and the rest of the program carries on.

#include <QAudioFormat>
#include <QIODevice>
#include <QPointer>
#include <memory>

#include "audio/audio_source.h"
#include "audio/io/sound_devices.h"

class QAudioSink;

namespace qelm {

// The QIODevice the sink reads: each read pulls frames from the input.
class PullDevice : public QIODevice {
 public:
  explicit PullDevice(AudioSource* input) : input_(input) {}
  void setInput(AudioSource* input) { input_ = input; }
  bool isSequential() const override { return true; }
  qint64 bytesAvailable() const override { return ended_ ? 0 : 65536 + QIODevice::bytesAvailable(); }
  bool ended() const { return ended_; }

 protected:
  qint64 readData(char* data, qint64 maxSize) override;
  qint64 writeData(const char*, qint64) override { return -1; }

 private:
  AudioSource* input_;
  bool ended_ = false;
};

class WaveOut {
 public:
  // One second of audio. Qt's PulseAudio sink stops pulling after its first read when the buffer
  // is much shorter (0.5 s and less stalled on a PulseAudio server), so playback would end at once.
  static constexpr int kBufferSize = kSampleRate * kFrameBytes;

  explicit WaveOut(SoundDevices& devices);
  ~WaveOut();

  int deviceCount() const { return devices_.count(); }
  QString productName(int id) const { return devices_.name(id); }
  bool setDeviceId(int id) { return devices_.select(id); }
  int deviceId() const { return devices_.selected(); }
  bool hasDevice() const;

  void setInput(AudioSource* input) { input_ = input; }
  AudioSource* input() const { return input_; }

  // Starts pulling from the input; false when there is no device to play on.
  bool start();
  void pause();
  void restart();
  // Stops and releases the sink at once (a sink left playing out by finish() carries on).
  void close();
  // The end of the input: what the sound server already holds plays out, then the sink is released.
  void finish();
  // Cuts off a sink that is playing out (a user stop, or new playback).
  void silence();
  bool isDraining() const { return !draining_.isNull(); }
  bool isPlaying() const;

  static QAudioFormat format();  // 44100 Hz, 2 channels, 16 bits
  static constexpr int formatTag = 1, channels = 2, bitsPerSample = 16;

 private:
  SoundDevices& devices_;
  AudioSource* input_ = nullptr;
  std::unique_ptr<PullDevice> device_;
  std::unique_ptr<QAudioSink> sink_;
  QPointer<QAudioSink> draining_;
  std::unique_ptr<PullDevice> drainingDevice_;
  bool paused_ = false;
};

}  // namespace qelm
