/*
 * Reads memory and disk figures from Linux and writes them as text into labels. Reading is kept
 * apart from parsing: readMemoryFigures fetches the /proc texts and parseMemoryFigures does the
 * arithmetic on plain strings. Figures stay in bytes until they are formatted as MB. A source that
 * cannot be read gives zeros or an invalid result instead of an error, and the two Show methods
 * check for that before they warn or overwrite the disk label.
 */
#include "core/system_info.h"

#include <sys/statvfs.h>

#include <QFile>
#include <QRegularExpression>
#include <cmath>

#include "core/numbers.h"
#include "core/page_paths.h"

namespace qelm {

namespace {

// Finds the number after a key at the start of a line. The anchor matters: without it "Cached"
// would also match inside "SwapCached". A missing key gives 0, the same as a real zero.
std::uint64_t meminfoKb(const QString& text, const char* key) {
  const QRegularExpression re(QString("^%1:\\s+(\\d+)").arg(key), QRegularExpression::MultilineOption);
  const auto m = re.match(text);
  return m.hasMatch() ? m.captured(1).toULongLong() : 0;
}

// Rounds to the nearest whole MB, so 1,572,864 bytes (1.5 MB) become "2".
QString mb(std::uint64_t bytes) { return QString::number(std::llround(bytes / 1024.0 / 1024.0)); }

}  // namespace

MemoryFigures parseMemoryFigures(const QString& meminfo, std::uint64_t vmSizeKb) {
  MemoryFigures f;
  f.totalPhysical = meminfoKb(meminfo, "MemTotal") * 1024;
  std::uint64_t avail = meminfoKb(meminfo, "MemAvailable");
  // Without a MemAvailable line, free memory plus the page cache serves as the estimate.
  if (avail == 0) avail = meminfoKb(meminfo, "MemFree") + meminfoKb(meminfo, "Cached");
  f.availablePhysical = avail * 1024;
  f.totalPaging = (meminfoKb(meminfo, "MemTotal") + meminfoKb(meminfo, "SwapTotal")) * 1024;
  f.availablePaging = (avail + meminfoKb(meminfo, "SwapFree")) * 1024;
  // The min keeps the unsigned subtraction from wrapping if more is available than exists. With
  // 16,000,000 kB in total and 4,000,000 kB available the load is 75. A total of zero leaves it at
  // 0.
  if (f.totalPhysical > 0)
    f.loadPercent = int(std::lround(100.0 * double(f.totalPhysical - std::min(f.totalPhysical, f.availablePhysical)) /
                                    double(f.totalPhysical)));
  const std::uint64_t userSpace = 1ull << 47;  // x86-64 user address space
  const std::uint64_t used = vmSizeKb * 1024;
  // A process size at or above the limit gives 0 instead of a wrapped, huge number.
  f.availableAddressSpace = used < userSpace ? userSpace - used : 0;
  return f;
}

MemoryFigures readMemoryFigures() {
  QFile mi("/proc/meminfo");
  QString meminfo;
  if (mi.open(QIODevice::ReadOnly)) meminfo = QString::fromLatin1(mi.readAll());
  QFile st("/proc/self/status");
  std::uint64_t vm = 0;
  // The status file has the same "key: number" lines as meminfo, so the same search serves both.
  if (st.open(QIODevice::ReadOnly)) vm = meminfoKb(QString::fromLatin1(st.readAll()), "VmSize");
  return parseMemoryFigures(meminfo, vm);
}

DiskFigures readDiskFigures(const QString& path) {
  DiskFigures d;
  struct statvfs s {};
  if (statvfs(QFile::encodeName(path).constData(), &s) == 0) {
    // f_bavail counts the blocks open to ordinary users, in units of f_frsize. Space reserved for
    // root therefore appears as used in the percentage.
    d.freeBytes = std::uint64_t(s.f_bavail) * s.f_frsize;
    d.totalBytes = std::uint64_t(s.f_blocks) * s.f_frsize;
    d.valid = true;
  }
  return d;
}

QString diskSpaceText(const DiskFigures& disk) {
  const double freeMb = disk.freeBytes / 1024.0 / 1024.0;
  const double totalMb = disk.totalBytes / 1024.0 / 1024.0;
  const long long used =
      disk.totalBytes ? std::llround(double(disk.totalBytes - disk.freeBytes) / double(disk.totalBytes) * 100.0) : 0;
  return "Free : " + formatThousands(freeMb, 6) + " MB / " + formatThousands(totalMb, 6) + " MB " +
         QString::number(used) + "% used.";
}

SystemInfo::SystemInfo(ControlModel& model, Messenger& messenger)
    : messenger_(messenger),
      percent_(model.label({"mempercent", "", pages::kStatus, "Memory"})),
      total_(model.label({"memtotal", "", pages::kStatus, "Memory"})),
      available_(model.label({"memavailable", "", pages::kStatus, "Memory"})),
      pageTotal_(model.label({"mempagetotal", "", pages::kStatus, "Memory"})),
      pageAvailable_(model.label({"mempageavailable", "", pages::kStatus, "Memory"})),
      address_(model.label({"memadres", "", pages::kStatus, "Memory"})),
      disk_(model.label({"Label41", "", "Options/QELM Program Options", "Disk"})),
      memoryScan(model.checkBox({"memscan", " Only for Debugging", pages::kStatus, "Memory"})) {}

void SystemInfo::ShowMemoryStatus() {
  const MemoryFigures f = readMemoryFigures();
  percent_.setText(QString::number(f.loadPercent) + "% In Use");
  total_.setText(mb(f.totalPhysical) + " MB Physical");
  available_.setText(mb(f.availablePhysical) + " MB Available");
  pageTotal_.setText(mb(f.totalPaging) + " MB Paging");
  pageAvailable_.setText(mb(f.availablePaging) + " MB Available Paging");
  address_.setText(mb(f.availableAddressSpace) + " MB Available Address Space");
  // A total of zero means that meminfo gave nothing, which must not pass for low memory. The flag
  // is set before the message, so a call made while it is shown adds no second one.
  if (!warned_ && f.totalPhysical > 0 && f.availablePhysical < kLowMemoryBytes) {
    warned_ = true;
    messenger_.message("QELM Memory Waring :  System Memory Is Low (RAM)");
  }
}

void SystemInfo::ShowDiskSpace(const QString& path) {
  const DiskFigures d = readDiskFigures(path);
  // If the path cannot be queried, the label keeps its earlier text.
  if (d.valid) disk_.setText(diskSpaceText(d));
}

}  // namespace qelm
