/*
 * Copies a file block by block into a temporary file that takes the destination's place only at
 * commit. Both public functions share copyBlocks and differ in the step callback: one moves the
 * progress display and lets pending events run, the other passes none. A failure returns before
 * the commit, with its reason in *why if the caller gave one.
 */
#include "tools/reporting_copy.h"

#include <QFile>
#include <QFileInfo>
#include <functional>

#include "core/atomic_file.h"
#include "core/numbers.h"

namespace qelm {

namespace {
constexpr qint64 kBlock = 16 * 1024;
// 2500 blocks of 16 KiB are 40,960,000 bytes, so a smaller file is copied without any progress
// step.
constexpr int kBlocksPerStep = 2500;

bool copyBlocks(const QString& source, const QString& destination, const std::function<void(qint64, qint64)>& step,
                QString* why) {
  auto failed = [why](const QString& text) {
    if (why) *why = text;
    return false;
  };
  QFile in(source);
  if (!in.open(QIODevice::ReadOnly)) return failed(source + " cannot be read: " + in.errorString());
  AtomicFile out(destination);
  if (!out.open()) return failed(destination + " cannot be written: " + out.errorString());
  const qint64 total = in.size();
  qint64 copied = 0;
  int blocks = 0;
  QByteArray buffer;
  for (;;) {
    buffer = in.read(kBlock);
    if (buffer.isEmpty()) break;
    if (!out.write(buffer)) return failed(destination + " cannot be written: " + out.errorString());
    copied += buffer.size();
    if (++blocks % kBlocksPerStep == 0 && step) step(copied, total);
  }
  // An empty block means the end or a read error; only this test keeps a broken read from passing
  // as the end.
  if (in.error() != QFileDevice::NoError) return failed(source + " cannot be read: " + in.errorString());
  QFile::setPermissions(out.temporaryPath(), in.permissions());
  // Append opens the finished copy without truncating it. The time is set after the last write,
  // which would otherwise change it, and failing to set it does not fail the copy.
  QFile times(out.temporaryPath());
  if (times.open(QIODevice::Append)) {
    times.setFileTime(QFileInfo(source).lastModified(), QFileDevice::FileModificationTime);
    times.close();
  }
  if (!out.commit(total)) return failed(destination + " cannot be written: " + out.errorString());
  return true;
}
}  // namespace

bool CopyFileReporting(const QString& source, const QString& destination, Status& status, QString* why) {
  // Nothing is copied onto itself; the result is then whether the file exists, and *why stays
  // untouched.
  if (samePath(source, destination)) return QFileInfo::exists(source);
  status.report("QELM Audio : 64 Bit Float to Source.");
  const bool ok = copyBlocks(
      source, destination,
      [&](qint64 copied, qint64 total) {
        // Progress stops at 99: 40,960,000 of 163,840,000 bytes gives 24.75, shown as 25.
        status.showProgress(total > 0 ? int(roundHalfEven(double(copied) / double(total) * 99.0)) : 0);
        processPendingEvents();
      },
      why);
  status.report("QELM Audio : 64 Bit Float to Destination.");
  return ok;
}

bool CopyFileSilently(const QString& source, const QString& destination, QString* why) {
  if (samePath(source, destination)) return QFileInfo::exists(source);
  return copyBlocks(source, destination, nullptr, why);
}

}  // namespace qelm
