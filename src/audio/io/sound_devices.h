#pragma once
// Sound output devices through Qt Multimedia. Device -1 is the system's default output.

#include "core/audio_devices.h"

#include <QAudioDevice>
#include <QList>

namespace qelm {

class SoundDevices : public AudioDevices {
 public:
  SoundDevices();
  int count() const override;
  QString name(int index) const override;
  bool select(int index) override;
  int selected() const override { return selected_; }
  // The device to open for playback; a null device when there is none.
  QAudioDevice device() const;
  void refresh();

 private:
  QList<QAudioDevice> outputs_;
  int selected_ = 0;
};

}  // namespace qelm
