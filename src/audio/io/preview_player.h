#pragma once
// Plays a whole audio file once on the sound card, for previews in the file browser.

#include <QString>

#include <memory>

class QMediaPlayer;
class QAudioOutput;

namespace qelm {

class AudioDevices;

class PreviewPlayer {
 public:
  explicit PreviewPlayer(AudioDevices& devices);
  ~PreviewPlayer();
  // Starts playing path (stopping what played before); false when there is no sound device.
  bool play(const QString& path);
  void stop();

 private:
  AudioDevices& devices_;
  std::unique_ptr<QAudioOutput> output_;
  std::unique_ptr<QMediaPlayer> player_;
};

}  // namespace qelm
