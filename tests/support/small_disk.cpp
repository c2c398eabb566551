/*
 * Mounts a tmpfs of limited size for the lifetime of an object and uses one growing filler file to
 * exhaust it, cutting that file back when some space should stay free.
 */
#include "support/small_disk.h"

#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <cerrno>
#include <cstring>
#include <vector>

namespace qelm::test {

namespace {
QString fillerPath(const QString& folder) { return folder + "/.filler"; }
}  // namespace

SmallDisk::SmallDisk(const QString& folder, qint64 bytes) : folder_(folder) {
  QDir().mkpath(folder);
  if (::geteuid() != 0) {
    why_ = "a full-disk test mounts a small tmpfs, which needs root";
    return;
  }
  const QByteArray options = "size=" + QByteArray::number(bytes) + ",mode=0755";
  if (::mount("tmpfs", QFile::encodeName(folder).constData(), "tmpfs", MS_NOSUID | MS_NODEV, options.constData()) !=
      0) {
    why_ = QString("a small tmpfs could not be mounted on %1: %2").arg(folder, QString::fromLocal8Bit(strerror(errno)));
    return;
  }
  mounted_ = true;
}

SmallDisk::~SmallDisk() {
  // MNT_DETACH lets the unmount succeed even while a file on the disk is still open.
  if (mounted_) ::umount2(QFile::encodeName(folder_).constData(), MNT_DETACH);
}

bool SmallDisk::fill(qint64 leave) {
  const int fd = ::open(QFile::encodeName(fillerPath(folder_)).constData(), O_WRONLY | O_CREAT | O_APPEND, 0644);
  if (fd < 0) return false;
  const std::vector<char> block(64 * 1024, 'x');
  // The filler may exist from an earlier call; O_APPEND extends it, so counting starts at its
  // present end.
  qint64 size = ::lseek(fd, 0, SEEK_END);
  for (;;) {
    const ssize_t n = ::write(fd, block.data(), block.size());
    if (n <= 0) break;
    size += n;
  }
  const bool full = errno == ENOSPC;
  // Rounded up to whole 4096-byte pages: leave = 1 gives back 4096 bytes, 4097 gives back 8192.
  const qint64 pages = (leave + 4095) / 4096 * 4096;
  const bool ok = full && ::ftruncate(fd, std::max<qint64>(0, size - pages)) == 0;
  ::close(fd);
  return ok;
}

void SmallDisk::unfill() { QFile::remove(fillerPath(folder_)); }

}  // namespace qelm::test
