#include "tools/reporting_copy.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <functional>

#include "core/numbers.h"

namespace qelm {

namespace {
constexpr qint64 kBlock = 16 * 1024;
constexpr int kBlocksPerStep = 2500;

// Copies into "<destination>.part" and renames over the destination at the end.
bool copyBlocks(const QString& source, const QString& destination, const std::function<void(qint64, qint64)>& step) {
  QFile in(source);
  if (!in.open(QIODevice::ReadOnly)) return false;
  const QString part = destination + ".part";
  QFile out(part);
  if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
  const qint64 total = in.size();
  qint64 copied = 0;
  int blocks = 0;
  QByteArray buffer;
  for (;;) {
    buffer = in.read(kBlock);
    if (buffer.isEmpty()) break;
    if (out.write(buffer) != buffer.size()) {
      out.close();
      QFile::remove(part);
      return false;
    }
    copied += buffer.size();
    if (++blocks % kBlocksPerStep == 0 && step) step(copied, total);
  }
  if (in.error() != QFileDevice::NoError) {
    out.close();
    QFile::remove(part);
    return false;
  }
  out.close();
  out.setPermissions(in.permissions());
  if (out.open(QIODevice::Append)) {
    out.setFileTime(QFileInfo(source).lastModified(), QFileDevice::FileModificationTime);
    out.close();
  }
  QFile::remove(destination);
  return QFile::rename(part, destination);
}
}  // namespace

bool samePath(const QString& a, const QString& b) {
  return QDir::cleanPath(QFileInfo(a).absoluteFilePath()) == QDir::cleanPath(QFileInfo(b).absoluteFilePath());
}

bool CopyFileReporting(const QString& source, const QString& destination, Status& status, const ProgressBars& bars) {
  if (samePath(source, destination)) return QFileInfo::exists(source);
  status.report("QELM Audio : 64 Bit Float to Source.");
  const bool ok = copyBlocks(source, destination, [&](qint64 copied, qint64 total) {
    bars.set(total > 0 ? int(roundHalfEven(double(copied) / double(total) * 99.0)) : 0);
    processPendingEvents();
  });
  status.report("QELM Audio : 64 Bit Float to Destination.");
  return ok;
}

bool CopyFileSilently(const QString& source, const QString& destination) {
  if (samePath(source, destination)) return QFileInfo::exists(source);
  return copyBlocks(source, destination, nullptr);
}

}  // namespace qelm
