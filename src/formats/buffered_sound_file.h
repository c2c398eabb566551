#pragma once
// A libsndfile handle over a stdio stream with a large buffer. The chain reads and writes blocks of
// about a thousand frames, each of which would otherwise be a system call of its own.

#include <QString>
#include <cstdio>
#include <memory>

typedef struct sf_private_tag SNDFILE;
struct SF_INFO;

namespace qelm {

class BufferedSoundFile {
 public:
  static constexpr std::size_t kBufferBytes = 256 * 1024;

  BufferedSoundFile() = default;
  ~BufferedSoundFile() { close(); }
  BufferedSoundFile(const BufferedSoundFile&) = delete;
  BufferedSoundFile& operator=(const BufferedSoundFile&) = delete;

  // mode: SFM_READ or SFM_WRITE. Null on failure, with libsndfile's own error (sf_strerror(nullptr)).
  SNDFILE* open(const QString& path, int mode, SF_INFO* info);
  SNDFILE* get() const { return file_; }
  explicit operator bool() const { return file_ != nullptr; }
  // Closes the sound file and its stream; false when either failed (a write the buffer held back
  // that the disk refused shows here).
  bool close();

 private:
  SNDFILE* file_ = nullptr;
  std::FILE* stream_ = nullptr;
  std::unique_ptr<char[]> buffer_;
};

}  // namespace qelm
