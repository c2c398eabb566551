#include "formats/buffered_sound_file.h"

#include <fcntl.h>
#include <sndfile.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <QFile>

namespace qelm {

namespace {

std::FILE* stream(void* user) { return static_cast<std::FILE*>(user); }

sf_count_t length(void* user) {
  std::FILE* f = stream(user);
  const off_t at = ftello(f);
  if (at < 0 || fseeko(f, 0, SEEK_END) != 0) return -1;
  const off_t end = ftello(f);
  fseeko(f, at, SEEK_SET);
  return end;
}

sf_count_t seek(sf_count_t offset, int whence, void* user) {
  std::FILE* f = stream(user);
  return fseeko(f, off_t(offset), whence) == 0 ? sf_count_t(ftello(f)) : -1;
}

sf_count_t read(void* ptr, sf_count_t count, void* user) {
  return sf_count_t(std::fread(ptr, 1, std::size_t(count), stream(user)));
}

sf_count_t write(const void* ptr, sf_count_t count, void* user) {
  return sf_count_t(std::fwrite(ptr, 1, std::size_t(count), stream(user)));
}

sf_count_t tell(void* user) { return sf_count_t(ftello(stream(user))); }

// As fopen(name, "wb"), but an empty file is not truncated: a file truncated to nothing has ext4
// write the whole of it out when it is closed (as it would a file being replaced in place).
std::FILE* openForWriting(const QByteArray& name) {
  const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
  if (fd < 0) return nullptr;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || (st.st_size > 0 && ::ftruncate(fd, 0) != 0)) {
    ::close(fd);
    return nullptr;
  }
  std::FILE* f = ::fdopen(fd, "wb");
  if (!f) ::close(fd);
  return f;
}

SF_VIRTUAL_IO io{length, seek, read, write, tell};

}  // namespace

SNDFILE* BufferedSoundFile::open(const QString& path, int mode, SF_INFO* info) {
  close();
  const QByteArray name = QFile::encodeName(path);
  stream_ = mode == SFM_WRITE ? openForWriting(name) : std::fopen(name.constData(), "rb");
  // Where the stream cannot be had, libsndfile opens (or fails) itself and says why in its words.
  if (!stream_) return file_ = sf_open(name.constData(), mode, info);
  buffer_ = std::make_unique_for_overwrite<char[]>(kBufferBytes);
  std::setvbuf(stream_, buffer_.get(), _IOFBF, kBufferBytes);
  file_ = sf_open_virtual(&io, mode, info, stream_);
  if (!file_) {
    std::fclose(stream_);
    stream_ = nullptr;
  }
  return file_;
}

bool BufferedSoundFile::close() {
  bool ok = true;
  if (file_) ok = sf_close(file_) == 0;
  file_ = nullptr;
  if (stream_) ok = std::fclose(stream_) == 0 && ok;
  stream_ = nullptr;
  buffer_.reset();
  return ok;
}

}  // namespace qelm
