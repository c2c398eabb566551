#include "tools/audio_length.h"

#include <sndfile.h>

#include <QFile>
#include <QtEndian>

namespace qelm {

namespace {

quint32 le32(const char* p) { return qFromLittleEndian<quint32>(p); }
quint16 le16(const char* p) { return qFromLittleEndian<quint16>(p); }

// An output is short when it lacks more than this of its input (resampling rounds by a frame).
constexpr double kShortBy = 0.05;
// What libsndfile may count of an MP3 beyond the audio that was encoded: the encoder's and the
// decoder's delay, the info frame and the last frame's padding, up to four frames of 1152 samples.
constexpr int kMp3CodecFrames = 4 * 1152;

struct MpegFrame {
  int bytes = 0;
  int samples = 0;
  int rate = 0;
};

// The frame whose 4-byte header starts at h, or bytes = 0 when it is no valid header.
MpegFrame mpegFrame(const unsigned char* h) {
  if (h[0] != 0xFF || (h[1] & 0xE0) != 0xE0) return {};
  const int version = (h[1] >> 3) & 3;  // 0: 2.5, 2: 2, 3: 1
  const int layer = (h[1] >> 1) & 3;    // 1: III, 2: II, 3: I
  const int bitrateIndex = h[2] >> 4;
  const int rateIndex = (h[2] >> 2) & 3;
  const int padding = (h[2] >> 1) & 1;
  if (version == 1 || layer == 0 || bitrateIndex == 0 || bitrateIndex == 15 || rateIndex == 3) return {};
  static const int kBitrates[2][3][15] = {{{0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448},
                                           {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384},
                                           {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320}},
                                          {{0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256},
                                           {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160},
                                           {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160}}};
  static const int kRates[3] = {44100, 48000, 32000};
  const bool mpeg1 = version == 3;
  const int layerIndex = 3 - layer;  // 0: I, 1: II, 2: III
  const int bitrate = kBitrates[mpeg1 ? 0 : 1][layerIndex][bitrateIndex] * 1000;
  const int rate = kRates[rateIndex] >> (mpeg1 ? 0 : version == 2 ? 1 : 2);
  MpegFrame f;
  f.rate = rate;
  if (layerIndex == 0) {
    f.samples = 384;
    f.bytes = (12 * bitrate / rate + padding) * 4;
  } else if (layerIndex == 1 || mpeg1) {
    f.samples = 1152;
    f.bytes = 144 * bitrate / rate + padding;
  } else {
    f.samples = 576;
    f.bytes = 72 * bitrate / rate + padding;
  }
  return f;
}

AudioLength damaged(const QString& why) { return {-1, why}; }

}  // namespace

AudioLength wavLength(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return damaged("it cannot be read: " + file.errorString());
  const qint64 size = file.size();
  const QByteArray head = file.read(12);
  if (head.size() < 12 || !head.startsWith("RIFF") || head.mid(8, 4) != "WAVE") return damaged("it is not a WAV file");
  int blockAlign = 0, rate = 0;
  for (;;) {
    const qint64 at = file.pos();
    const QByteArray chunk = file.read(8);
    if (chunk.size() < 8) break;
    const qint64 chunkSize = le32(chunk.constData() + 4);
    if (chunk.startsWith("fmt ")) {
      const QByteArray fmt = file.read(16);
      if (fmt.size() < 16) break;
      rate = int(le32(fmt.constData() + 4));
      blockAlign = le16(fmt.constData() + 12);
    } else if (chunk.startsWith("data")) {
      if (blockAlign <= 0 || rate <= 0) return damaged("its data comes before a valid format");
      const qint64 present = size - (at + 8);
      if (present < chunkSize)
        return damaged(QString("it ends %1 bytes before the end of its audio data").arg(chunkSize - present));
      return {double(chunkSize / blockAlign) / rate, {}};
    }
    if (!file.seek(at + 8 + chunkSize + (chunkSize & 1))) break;
  }
  return damaged("it holds no complete audio data");
}

bool isCdFormatWav(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return false;
  const qint64 size = file.size();
  const QByteArray h = file.read(44);
  if (h.size() < 44) return false;
  const char* p = h.constData();
  const qint64 data = le32(p + 40);
  return h.startsWith("RIFF") && le32(p + 4) == size - 8 && h.mid(8, 8) == "WAVEfmt " && le32(p + 16) == 16 &&
         le16(p + 20) == 1 && le16(p + 22) == 2 && le32(p + 24) == 44100 && le32(p + 28) == 176400 &&
         le16(p + 32) == 4 && le16(p + 34) == 16 && h.mid(36, 4) == "data" && data == size - 44 && data % 4 == 0;
}

AudioLength mpegAudioLength(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return damaged("it cannot be read: " + file.errorString());
  const QByteArray bytes = file.readAll();
  const auto* d = reinterpret_cast<const unsigned char*>(bytes.constData());
  const qint64 size = bytes.size();
  qint64 pos = 0;
  // An ID3v2 tag first: ten bytes and a size of four 7-bit bytes, ten more with a footer.
  if (size >= 10 && bytes.startsWith("ID3")) {
    const qint64 tag =
        (qint64(d[6] & 0x7F) << 21) | (qint64(d[7] & 0x7F) << 14) | (qint64(d[8] & 0x7F) << 7) | qint64(d[9] & 0x7F);
    pos = 10 + tag + ((d[5] & 0x10) ? 10 : 0);
  }
  qint64 samples = 0;
  int rate = 0;
  while (pos + 4 <= size) {
    // Tags that may end the file.
    if (bytes.mid(pos, 3) == "TAG" || bytes.mid(pos, 8) == "APETAGEX" || bytes.mid(pos, 6) == "LYRICS") break;
    const MpegFrame f = mpegFrame(d + pos);
    if (f.bytes <= 0 || (rate != 0 && f.rate != rate)) {
      ++pos;  // not a frame: look for the next one
      continue;
    }
    if (pos + f.bytes > size)
      return damaged(QString("it ends inside an MP3 frame (%1 of %2 bytes present)").arg(size - pos).arg(f.bytes));
    rate = f.rate;
    samples += f.samples;
    pos += f.bytes;
  }
  if (rate == 0) return damaged("it holds no MP3 audio");
  return {double(samples) / rate, {}};
}

double inputSeconds(const QString& path) {
  QFile probe(path);
  if (probe.open(QIODevice::ReadOnly) && probe.read(4) == "RIFF") {
    const AudioLength wav = wavLength(path);
    return wav.damage.isEmpty() ? wav.seconds : -1;
  }
  SF_INFO info{};
  SNDFILE* file = sf_open(QFile::encodeName(path).constData(), SFM_READ, &info);
  if (!file) return -1;
  sf_close(file);
  if (info.samplerate <= 0 || info.frames < 0) return -1;
  if ((info.format & SF_FORMAT_TYPEMASK) == SF_FORMAT_MPEG) {
    // Without an Info header libsndfile only estimates an MP3's length (seconds too long on a
    // 3-minute file): the frames are counted as a decoder meets them, less what a decoder may drop
    // of the codec's delay and padding.
    const AudioLength mpeg = mpegAudioLength(path);
    if (!mpeg.damage.isEmpty() || mpeg.seconds < 0) return -1;
    return std::max(0.0, mpeg.seconds - double(kMp3CodecFrames) / info.samplerate);
  }
  return double(info.frames) / info.samplerate;
}

QString converterOutputProblem(const QString& output, bool mp3, double inputSeconds) {
  const AudioLength length = mp3 ? mpegAudioLength(output) : wavLength(output);
  if (!length.damage.isEmpty()) return length.damage;
  if (inputSeconds >= 0 && length.seconds >= 0 && length.seconds < inputSeconds - kShortBy)
    return QString("it holds %1 s of the %2 s of audio it was made from")
        .arg(length.seconds, 0, 'f', 2)
        .arg(inputSeconds, 0, 'f', 2);
  return {};
}

}  // namespace qelm
