#pragma once
// The sound output devices as start-up and the options page see them. The sound engine
// implements it; with no device everything else still works.

#include <QString>

namespace qelm {

class AudioDevices {
 public:
  virtual ~AudioDevices() = default;
  virtual int count() const = 0;
  virtual QString name(int index) const = 0;
  // -1 is the system's default output; false when the device cannot be opened.
  virtual bool select(int index) = 0;
  virtual int selected() const = 0;
};

}  // namespace qelm
