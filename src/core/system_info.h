#pragma once
// Memory and disk figures of the settings page, read from Linux.

#include <QString>
#include <cstdint>

#include "core/control_model.h"
#include "core/dialogs.h"

namespace qelm {

struct MemoryFigures {
  int loadPercent = 0;
  std::uint64_t totalPhysical = 0, availablePhysical = 0;
  std::uint64_t totalPaging = 0, availablePaging = 0;
  std::uint64_t availableAddressSpace = 0;
};

// Parses /proc/meminfo text (and the process's VmSize in kB) into the figures shown.
MemoryFigures parseMemoryFigures(const QString& meminfo, std::uint64_t vmSizeKb);
MemoryFigures readMemoryFigures();

struct DiskFigures {
  std::uint64_t freeBytes = 0;
  std::uint64_t totalBytes = 0;
  bool valid = false;
};
DiskFigures readDiskFigures(const QString& path);

// "Free : 12,345 MB / 99,999 MB 88% used."
QString diskSpaceText(const DiskFigures& disk);

class SystemInfo {
 public:
  SystemInfo(ControlModel& model, Messenger& messenger);
  void ShowMemoryStatus();
  void ShowDiskSpace(const QString& path);
  // Below this much available RAM the low-memory warning is shown, once a run.
  static constexpr std::uint64_t kLowMemoryBytes = 256ull * 1024 * 1024;

 private:
  Messenger& messenger_;
  Label &percent_, &total_, &available_, &pageTotal_, &pageAvailable_, &address_, &disk_;
  bool warned_ = false;

 public:
  CheckBox& memoryScan;  // memscan: the analyser shows file sizes in MB too
};

}  // namespace qelm
