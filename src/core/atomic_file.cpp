/*
 * Replaces a file by filling a temporary beside it and renaming that over the target. The calls
 * run open(), then write() or linkFrom(), then commit(). A non-empty temporary_ marks the object
 * as open, while fd_ may already be -1 after a successful link. fail() keeps the reason and
 * discards the temporary, so a later write() or commit() repeats that reason until open() clears
 * it.
 */
#include "core/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <cerrno>
#include <system_error>

#include "core/interruption.h"

namespace qelm {

namespace {

QString systemError(int code) { return QString::fromStdString(std::generic_category().message(code)); }

QByteArray encoded(const QString& path) { return QFile::encodeName(path); }

// Hidden, recognisably the target's, the extension last: ".song.k3x9q2.part.mp3".
QString temporaryName(const QFileInfo& target) {
  // At most six base-36 digits, since 2176782336 is 36 to the power of 6.
  const QString random = QString::number(QRandomGenerator::global()->generate64() % 2176782336ull, 36);
  const QString suffix = target.suffix().isEmpty() ? QString() : "." + target.suffix();
  const QString base = target.suffix().isEmpty() ? target.fileName() : target.completeBaseName();
  const QString name = "." + base + "." + random + ".part" + suffix;
  // A long target name would make the temporary's too long for the file system.
  if (encoded(name).size() <= 250) return name;
  return ".sonvarra." + random + ".part" + suffix;
}

}  // namespace

AtomicFile::AtomicFile(const QString& target) {
  const QFileInfo info(target);
  QString path = info.absoluteFilePath();
  if (info.isSymLink()) {
    // canonicalFilePath() is empty when the link points at nothing that exists. The link's own
    // destination is used then, so the new file appears there and the link stays a link.
    const QString canonical = info.canonicalFilePath();
    path = canonical.isEmpty() ? info.symLinkTarget() : canonical;
  }
  target_ = QDir::cleanPath(path);
}

AtomicFile::~AtomicFile() { discard(); }

bool AtomicFile::fail(const QString& why) {
  error_ = why;
  discard();
  return false;
}

bool AtomicFile::open() {
  if (isOpen()) return true;
  error_.clear();
  const QFileInfo info(target_);
  if (info.isDir()) return fail("it is a folder");
  const QString folder = info.absolutePath();
  if (!QFileInfo(folder).isDir()) return fail("the folder " + QDir::toNativeSeparators(folder) + " does not exist");
  struct stat existing {};
  const bool replacing = ::stat(encoded(target_).constData(), &existing) == 0;
  for (int attempt = 0; attempt < 100; ++attempt) {
    const QString path = folder + "/" + temporaryName(info);
    // O_EXCL refuses a name that already exists; the clash shows as EEXIST and the loop draws
    // another random part.
    const int fd = ::open(encoded(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) {
      if (errno == EEXIST) continue;
      return fail(systemError(errno));
    }
    fd_ = fd;
    temporary_ = path;
    interruption::addTemporary(path);
    // The mode passed to open() is narrowed by the umask, so the old file's permission bits are
    // set explicitly.
    if (replacing) ::fchmod(fd_, existing.st_mode & 07777);
    return true;
  }
  return fail("no temporary file could be created beside it");
}

bool AtomicFile::write(const char* data, qint64 size) {
  if (fd_ < 0) return fail(error_.isEmpty() ? QString("the file is not open for writing") : error_);
  qint64 done = 0;
  while (done < size) {
    // The system may take fewer bytes than offered: if 4 of 10 go out, done becomes 4 and the next
    // round offers the remaining 6.
    const ssize_t n = ::write(fd_, data + done, size_t(size - done));
    if (n < 0) {
      if (errno == EINTR) continue;
      return fail(systemError(errno));
    }
    if (n == 0) return fail("the device accepted no more data");
    done += n;
  }
  return true;
}

bool AtomicFile::linkFrom(const QString& source) {
  if (fd_ < 0 || !interruption::insideFolder(source) || !interruption::insideFolder(target_)) return false;
  const QByteArray temporary = encoded(temporary_);
  // link() does not overwrite an existing name, so the temporary's name must go first. fd_ still
  // refers to the old, now nameless file until it is closed below.
  if (::unlink(temporary.constData()) != 0) return false;
  if (::link(encoded(source).constData(), temporary.constData()) == 0) {
    ::close(fd_);
    fd_ = -1;
    return true;
  }
  // The name is ours again, empty, for the bytes to be written after all.
  const int fd = ::open(temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) {
    fail(systemError(errno));
    return false;
  }
  ::close(fd_);
  fd_ = fd;
  return false;
}

bool AtomicFile::commit(qint64 expectedSize, const Check& check) {
  if (!isOpen()) return fail(error_.isEmpty() ? QString("the file is not open for writing") : error_);
  const int fd = fd_;
  // Forgotten before the close, so that discard() does not close the same descriptor again when
  // close() reports an error. After a successful linkFrom() it is already -1 and there is nothing
  // to close.
  fd_ = -1;
  if (fd >= 0 && ::close(fd) != 0) return fail(systemError(errno));
  const bool durable = !interruption::insideFolder(target_);
  // Synced through its name: a converter may have written it on its own.
  const int reopened = ::open(encoded(temporary_).constData(), O_RDONLY | O_CLOEXEC);
  if (reopened < 0) return fail("the new content is gone: " + systemError(errno));
  struct stat written {};
  const bool synced = !durable || ::fsync(reopened) == 0;
  // Saved at once, because fstat() and close() may change errno before the message is made.
  const int syncError = errno;
  const bool sized = ::fstat(reopened, &written) == 0;
  ::close(reopened);
  if (!synced) return fail(systemError(syncError));
  if (!sized) return fail("its size cannot be read");
  if (expectedSize >= 0 && qint64(written.st_size) != expectedSize)
    return fail(QString("it holds %1 of %2 bytes").arg(qint64(written.st_size)).arg(expectedSize));
  if (check) {
    const QString why = check(temporary_);
    if (!why.isEmpty()) return fail(why);
  }
  if (::rename(encoded(temporary_).constData(), encoded(target_).constData()) != 0) return fail(systemError(errno));
  // The temporary's name no longer exists. Clearing it marks the object as closed and leaves the
  // destructor nothing to remove.
  interruption::removeTemporary(temporary_);
  temporary_.clear();
  // The rename itself is on the device once the folder is synced.
  const int folder = !durable ? -1 : ::open(encoded(QFileInfo(target_).absolutePath()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder >= 0) {
    ::fsync(folder);
    ::close(folder);
  }
  return true;
}

void AtomicFile::discard() {
  if (fd_ >= 0) {
    ::close(fd_);
    fd_ = -1;
  }
  if (!temporary_.isEmpty()) {
    ::unlink(encoded(temporary_).constData());
    interruption::removeTemporary(temporary_);
    temporary_.clear();
  }
}

bool replaceFileContents(const QString& target, const QByteArray& bytes, QString* why) {
  AtomicFile file(target);
  const bool ok = file.open() && file.write(bytes) && file.commit(bytes.size());
  if (!ok && why) *why = file.errorString();
  return ok;
}

}  // namespace qelm
