// The WAV header reader the analyser uses: any file gives header fields and a verdict, and an
// accepted file reads no more frames than it claims.
#include <sndfile.h>

#include <QFile>
#include <QTemporaryDir>
#include <cmath>
#include <vector>

#include "formats/wav_input.h"
#include "harness.h"

namespace qelm::fuzz {

namespace {

// The folder is made on first use and removed when the program ends. The path is the same on each
// call, so one input overwrites the last.
QString scratchFile() {
  static QTemporaryDir dir;
  return dir.path() + "/input.wav";
}

// Has libsndfile write a sine to a file beside the scratch input and returns its bytes, or nothing
// when the format cannot be opened for writing.
QByteArray wavBytes(int channels, int format, int frames) {
  const QString path = scratchFile() + ".seed";
  SF_INFO info{};
  info.channels = channels;
  info.samplerate = 44100;
  info.format = SF_FORMAT_WAV | format;
  SNDFILE* f = sf_open(QFile::encodeName(path).constData(), SFM_WRITE, &info);
  if (!f) return {};
  std::vector<short> samples(std::size_t(frames * channels));
  // The phase runs over interleaved samples, about 126 to a cycle; libsndfile converts the shorts
  // to the chosen format.
  for (std::size_t i = 0; i < samples.size(); ++i) samples[i] = short(8000 * std::sin(double(i) * 0.05));
  sf_writef_short(f, samples.data(), frames);
  // Closing completes the header and flushes the data, so it must come before the file is read
  // back.
  sf_close(f);
  QFile in(path);
  in.open(QIODevice::ReadOnly);
  return in.readAll();
}

}  // namespace

void checkWavHeader(const QByteArray& input) {
  const QString path = scratchFile();
  {
    // The inner scope closes the file, so all bytes are on disk before the readers open it.
    QFile f(path);
    require(f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(input) == input.size(), "input written");
  }
  const WavHeaderInfo h = readWavHeaderInfo(path);
  require(h.fileSize == input.size(), "the header reader sees the whole file's size");
  require(h.channels >= 0 && h.bitsPerSample >= 0 && h.sampleRate >= 0 && h.formatTag >= 0 && h.riffSize >= 0,
          "header fields are never negative");
  require(!formatTagText(h.formatTag).isEmpty(), "every format tag has a text");
  QString why;
  WavReader reader;
  if (!reader.open(path, &why)) {
    require(!why.isEmpty(), "a refused file says why");
    return;
  }
  require(reader.frames() >= 0, "an accepted file has a frame count");
  std::vector<std::int16_t> block(2 * 1024);
  long long total = 0;
  // At most 64 blocks, 65536 frames, are read, which bounds the time spent on one input.
  for (int n = 0; n < 64; ++n) {
    const int got = reader.read(block.data(), 1024);
    require(got >= 0 && got <= 1024, "a block read stays within the block");
    if (got == 0) break;
    total += got;
  }
  require(total <= reader.frames(), "no more frames are read than the file claims");
}

QList<QByteArray> wavHeaderSeeds() {
  // The first seed is the 16-bit stereo kind the analyser takes; the others vary sample width,
  // channel count and sample type.
  return {wavBytes(2, SF_FORMAT_PCM_16, 3000), wavBytes(1, SF_FORMAT_PCM_24, 500), wavBytes(2, SF_FORMAT_FLOAT, 200)};
}

}  // namespace qelm::fuzz
