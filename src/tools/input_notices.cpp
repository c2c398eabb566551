/*
 * Turns an audio file's header into texts for the user: what a 44100 Hz, 16-bit stereo working
 * copy changes, and whether a WAV ends before its announced audio does. The two functions share no
 * state; one asks libsndfile, the other walks the RIFF chunks itself.
 */
#include "tools/input_notices.h"

#include <sndfile.h>

#include <QFile>
#include <QtEndian>

namespace qelm {

QStringList inputNotices(const QString& file) {
  QStringList notices;
  SF_INFO info{};
  SNDFILE* f = sf_open(QFile::encodeName(file).constData(), SFM_READ, &info);
  if (!f) return notices;
  sf_close(f);
  if (info.samplerate != 44100) notices << QString("the input's %1 Hz were processed at 44100 Hz").arg(info.samplerate);
  const int sub = info.format & SF_FORMAT_SUBMASK;
  // Formats outside this list give 0 and so no depth notice, compressed ones among them.
  const int bits = sub == SF_FORMAT_PCM_24                             ? 24
                   : sub == SF_FORMAT_PCM_32 || sub == SF_FORMAT_FLOAT ? 32
                   : sub == SF_FORMAT_DOUBLE                           ? 64
                                                                       : 0;
  if (bits > 16) notices << QString("the input's %1-bit samples were processed at 16 bits").arg(bits);
  if (info.channels == 1) notices << "the input has one channel; it was processed as two identical channels";
  if (info.channels > 2) notices << QString("the input's %1 channels were mixed to two").arg(info.channels);
  return notices;
}

QString shortWavWarning(const QString& file) {
  QFile f(file);
  if (!f.open(QIODevice::ReadOnly)) return {};
  const QByteArray head = f.read(12);
  if (head.size() < 12 || !head.startsWith("RIFF") || head.mid(8, 4) != "WAVE") return {};
  quint32 rate = 0, blockAlign = 0;
  // Each chunk is a four-byte name and a little-endian size; the walk ends at the data chunk or at
  // the end of the file.
  while (true) {
    const QByteArray chunk = f.read(8);
    if (chunk.size() < 8) return {};
    const quint32 size = qFromLittleEndian<quint32>(chunk.constData() + 4);
    if (chunk.startsWith("fmt ")) {
      const QByteArray fmt = f.read(size);
      if (fmt.size() < 14) return {};
      rate = qFromLittleEndian<quint32>(fmt.constData() + 4);
      blockAlign = qFromLittleEndian<quint16>(fmt.constData() + 12);
      // Chunks start at even offsets, so an odd size is followed by a pad byte that the size does
      // not count.
      if (size % 2) f.read(1);
      continue;
    }
    if (!chunk.startsWith("data")) {
      if (!f.seek(f.pos() + size + size % 2)) return {};
      continue;
    }
    // 0 and 0xFFFFFFFF stand for "unknown" in files written as a stream.
    const qint64 held = f.size() - f.pos();
    if (rate == 0 || blockAlign == 0 || size == 0 || size == 0xFFFFFFFFu || held >= qint64(size)) return {};
    // At 44100 Hz and 4 bytes a frame this is 176400: 1764000 bytes announced and 882000 held read
    // as 10.0 s and 5.0 s.
    const double bytesPerSecond = double(rate) * blockAlign;
    return QString("%1: its header announces %2 s of audio, but the file holds only %3 s; the rest is missing")
        .arg(file)
        .arg(size / bytesPerSecond, 0, 'f', 1)
        .arg(held / bytesPerSecond, 0, 'f', 1);
  }
}

}  // namespace qelm
