/*
 * Holds a snapshot of Qt's output list, renewed by refresh(), while index -1 asks Qt for the
 * current default on each use.
 */
#include "audio/io/sound_devices.h"

#include <QMediaDevices>

namespace qelm {

SoundDevices::SoundDevices() { refresh(); }

void SoundDevices::refresh() { outputs_ = QMediaDevices::audioOutputs(); }

int SoundDevices::count() const { return int(outputs_.size()); }

QString SoundDevices::name(int index) const {
  if (index == -1) {
    const QAudioDevice d = QMediaDevices::defaultAudioOutput();
    return d.isNull() ? QString() : d.description();
  }
  return index >= 0 && index < outputs_.size() ? outputs_[index].description() : QString();
}

bool SoundDevices::select(int index) {
  if (index == -1) {
    if (QMediaDevices::defaultAudioOutput().isNull()) return false;
  } else if (index < 0 || index >= outputs_.size()) {
    return false;
  }
  selected_ = index;
  return true;
}

QAudioDevice SoundDevices::device() const {
  if (selected_ == -1) return QMediaDevices::defaultAudioOutput();
  // Checked again because refresh() may have shortened the list since select(); an index past its
  // end then gives a null device.
  return selected_ >= 0 && selected_ < outputs_.size() ? outputs_[selected_] : QAudioDevice();
}

}  // namespace qelm
