/*
 * Walks the chunks of a WAV file up to its sample data, then hands that data out in whole frames.
 * A successful open() leaves the file positioned at the first sample and sets the count of bytes
 * left, which read() lowers until it reaches zero.
 */
#include "tools/pcm16_wav_reader.h"

#include <QtEndian>
#include <algorithm>

namespace qelm {

namespace {
// WAV numbers are little-endian; these convert on any host and need no aligned pointer.
quint32 le32(const char* p) { return qFromLittleEndian<quint32>(p); }
quint16 le16(const char* p) { return qFromLittleEndian<quint16>(p); }
}  // namespace

bool Pcm16WavReader::open(const QString& path) {
  file_.close();
  file_.setFileName(path);
  channels_ = sampleRate_ = 0;
  dataBytes_ = left_ = 0;
  if (!file_.open(QIODevice::ReadOnly)) {
    error_ = path + ": " + file_.errorString();
    return false;
  }
  const QByteArray head = file_.read(12);
  if (head.size() < 12 || !head.startsWith("RIFF") || head.mid(8, 4) != "WAVE") {
    error_ = path + ": not a WAV file";
    return false;
  }
  bool haveFormat = false;
  for (;;) {
    const QByteArray chunk = file_.read(8);
    if (chunk.size() < 8) break;
    const quint32 size = le32(chunk.constData() + 4);
    if (chunk.startsWith("fmt ")) {
      // A chunk of odd size is followed by a pad byte, which must be consumed too or the next
      // header would be read one byte off.
      const QByteArray fmt = file_.read(size + (size & 1));
      if (fmt.size() < 16) break;
      const quint16 tag = le16(fmt.constData());
      channels_ = le16(fmt.constData() + 2);
      sampleRate_ = int(le32(fmt.constData() + 4));
      const quint16 bits = le16(fmt.constData() + 14);
      // 0xFFFE: extensible format, PCM when its sub-format says so.
      const bool pcm = tag == 1 || (tag == 0xFFFE && fmt.size() >= 26 && le16(fmt.constData() + 24) == 1);
      if (!pcm || bits != 16 || channels_ < 1) {
        error_ = path + ": not 16-bit PCM";
        return false;
      }
      haveFormat = true;
    } else if (chunk.startsWith("data")) {
      if (!haveFormat) break;
      // Limited to what the file really holds: a header claiming 1000 bytes with 600 remaining
      // gives 600.
      dataBytes_ = left_ = std::min<qint64>(size, file_.size() - file_.pos());
      return true;
    } else if (!file_.seek(file_.pos() + size + (size & 1))) {
      break;
    }
  }
  error_ = path + ": no sample data";
  return false;
}

qint64 Pcm16WavReader::read(char* into, qint64 bytes) {
  const qint64 frame = 2 * qint64(channels_ > 0 ? channels_ : 1);
  qint64 n = std::min(bytes, left_);
  // Stereo frames take 4 bytes, so a request for 4098 reads 4096; one below a frame returns 0,
  // just like the end.
  n -= n % frame;
  if (n <= 0) return 0;
  qint64 got = file_.read(into, n);
  got = got < 0 ? 0 : got - got % frame;
  left_ -= got;
  // A read error or a lone partial frame ends the data for later calls as well.
  if (got == 0) left_ = 0;
  return got;
}

}  // namespace qelm
