/*
 * Looks at a WAV file in two independent ways. readWavHeaderInfo() copies raw fields from fixed
 * byte offsets and judges nothing, while WavReader opens the file through libsndfile and accepts a
 * single form, giving a reason for what it refuses. isAnalysableWav() runs the same open() and
 * discards the reader, so the test and the actual reading share one rule.
 */
#include "formats/wav_input.h"

#include <sndfile.h>

#include <QFile>
#include <QFileInfo>

namespace qelm {

namespace {

// Builds the value from the last byte down, since the lowest byte is stored first: 44 AC 00 00
// becomes 0xAC44, 44100. A field reaching past the end of b gives 0.
long long le(const QByteArray& b, int offset, int bytes) {
  if (offset + bytes > b.size()) return 0;
  unsigned long long v = 0;
  for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(b[offset + i]);
  return static_cast<long long>(v);
}

QString majorFormatName(int format) {
  SF_FORMAT_INFO info{};
  info.format = format & SF_FORMAT_TYPEMASK;
  // SFC_GET_FORMAT_INFO needs no open file, hence the null handle; it returns 0 on success.
  if (sf_command(nullptr, SFC_GET_FORMAT_INFO, &info, sizeof(info)) == 0 && info.name) return info.name;
  return "unknown format";
}

QString subtypeName(int format) {
  SF_FORMAT_INFO info{};
  info.format = format & SF_FORMAT_SUBMASK;
  if (sf_command(nullptr, SFC_GET_FORMAT_INFO, &info, sizeof(info)) == 0 && info.name) return info.name;
  return "unknown encoding";
}

}  // namespace

WavHeaderInfo readWavHeaderInfo(const QString& path) {
  WavHeaderInfo h;
  QFile f(path);
  // Taken before the open, so a file that exists but cannot be opened still reports its size, with
  // the other fields 0.
  h.fileSize = QFileInfo(path).size();
  if (!f.open(QIODevice::ReadOnly)) return h;
  const QByteArray b = f.read(5000);
  h.riffSize = le(b, 4, 4);
  h.formatTag = int(le(b, 20, 2));
  h.channels = b.size() > 22 ? static_cast<unsigned char>(b[22]) : 0;
  h.sampleRate = long(le(b, 24, 4));
  h.bitsPerSample = int(le(b, 34, 2));
  return h;
}

QString formatTagText(int tag) {
  switch (tag) {
    case 0:
      return "Unknown Format";
    case 1:
      return "Wave Format PCM";
    case 2:
      return "Wave Format ADPCM";
    case 3:
      return "Wave Format IEEE Float";
    case 4:
      return "Wave Format VSELP";
    case 5:
      return "Wave Format IBM CVSD";
    case 6:
      return "Wave Format Alaw";
    case 7:
      return "Wave Format MULAW";
    case 16:
      return "Wave Format OKI ADPCM";
    case 17:
      return "Wave Format DVI ADPCM";
    case 18:
      return "Wave Format ADPCM";
    case 19:
      return "Wave Format ADPCM";
    case 20:
      return "Wave Format G.723 ADPCM";
    case 21:
      return "Wave Format DIGISTD";
    case 22:
      return "Wave Format DIGIFIX";
    default:
      return QString::number(tag);
  }
}

WavReader::~WavReader() { close(); }

bool WavReader::open(const QString& path, QString* why) {
  // A reader can be reused: the previous file is dropped first, so after a failed open frames() is
  // 0.
  close();
  if (!QFileInfo(path).isFile()) {
    if (why) *why = "the file does not exist";
    return false;
  }
  SF_INFO info{};
  SNDFILE* f = sound_.open(path, SFM_READ, &info);
  if (!f) {
    // No handle exists after a failed open; sf_strerror(nullptr) gives the library's last error
    // instead.
    if (why) *why = QString("it is not an audio file that can be read (%1)").arg(sf_strerror(nullptr));
    return false;
  }
  const int major = info.format & SF_FORMAT_TYPEMASK;
  const int sub = info.format & SF_FORMAT_SUBMASK;
  QString problem;
  if (major != SF_FORMAT_WAV && major != SF_FORMAT_WAVEX)
    problem = QString("it is %1, not a WAV file").arg(majorFormatName(info.format));
  else if (sub != SF_FORMAT_PCM_16)
    problem = QString("it holds %1 samples, not 16-bit PCM").arg(subtypeName(info.format));
  else if (info.channels != 2)
    problem = QString("it has %1 channel(s), not 2").arg(info.channels);
  else if (info.samplerate != 44100)
    problem = QString("its sample rate is %1 Hz, not 44100 Hz").arg(info.samplerate);
  if (!problem.isEmpty()) {
    sound_.close();
    if (why) *why = problem;
    return false;
  }
  frames_ = info.frames;
  return true;
}

void WavReader::close() {
  sound_.close();
  frames_ = 0;
}

int WavReader::read(std::int16_t* interleaved, int frames) {
  if (!sound_) return 0;
  // Counts are frames, not samples: 1024 frames need room for 2048 values in interleaved.
  return int(sf_readf_short(sound_.get(), interleaved, frames));
}

bool isAnalysableWav(const QString& path, QString* why) {
  WavReader r;
  return r.open(path, why);
}

}  // namespace qelm
