#pragma once
// Reads the sample data of a 16-bit PCM WAV file (as the converter writes its working copies)
// in pieces of bytes.

#include <QFile>
#include <QString>

namespace qelm {

class Pcm16WavReader {
 public:
  // False with error() set when the file is not a 16-bit PCM WAV file.
  bool open(const QString& path);
  void close() { file_.close(); }
  int channels() const { return channels_; }
  int sampleRate() const { return sampleRate_; }
  qint64 dataBytes() const { return dataBytes_; }
  // Up to `bytes` of sample data (whole frames) into `into`, which holds that many: the bytes
  // read, 0 at the end.
  qint64 read(char* into, qint64 bytes);
  const QString& error() const { return error_; }

 private:
  QFile file_;
  int channels_ = 0, sampleRate_ = 0;
  qint64 dataBytes_ = 0, left_ = 0;
  QString error_;
};

}  // namespace qelm
