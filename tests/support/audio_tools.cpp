/*
 * Reads an audio file's properties through libsndfile and converts WAV files by running ffmpeg for
 * AAC, M4A and WMA, and sox for other extensions.
 */
#include "support/audio_tools.h"

#include <sndfile.h>

#include <QFileInfo>

#include "support/test_support.h"

namespace qelm::test {

AudioInfo audioInfo(const QString& path) {
  AudioInfo a;
  SF_INFO info{};
  SNDFILE* f = sf_open(path.toLocal8Bit().constData(), SFM_READ, &info);
  if (!f) return a;
  a.frames = info.frames;
  a.rate = info.samplerate;
  a.channels = info.channels;
  a.format = info.format;
  sf_close(f);
  return a;
}

bool encodeWith(const QString& wav, const QString& out) {
  const QString ext = QFileInfo(out).suffix().toLower();
  // A bare .aac file needs the ADTS stream format, while .m4a needs the MP4 container that ffmpeg
  // calls ipod. The file: prefix stops a colon in a path from being taken for a protocol.
  if (ext == "aac" || ext == "m4a")
    return runProgram("ffmpeg", {"-nostdin", "-loglevel", "error", "-y", "-i", "file:" + wav, "-c:a", "aac", "-f",
                                 ext == "aac" ? "adts" : "ipod", "file:" + out}) == 0;
  if (ext == "wma")
    return runProgram("ffmpeg", {"-nostdin", "-loglevel", "error", "-y", "-i", "file:" + wav, "-c:a", "wmav2", "-f",
                                 "asf", "file:" + out}) == 0;
  const QString type = ext == "mp3" ? "mp3" : ext == "ogg" ? "vorbis" : ext;
  return runProgram("sox", {wav, "-t", type == "vorbis" ? "ogg" : type, out}) == 0;
}

}  // namespace qelm::test
