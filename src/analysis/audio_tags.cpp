/*
 * Collects five descriptive tags of an audio file, first with libsndfile and then, only if that
 * cannot open the file, with an ffprobe process. Opening is what decides: a file that libsndfile
 * opens but finds no tags in is not passed on to ffprobe.
 */
#include "analysis/audio_tags.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <sndfile.h>

namespace qelm {

namespace {

QString oneLine(QString s) {
  // The pair goes first; otherwise CR LF would become two spaces.
  s.replace("\r\n", " ").replace('\n', ' ').replace('\r', ' ');
  return s.trimmed();
}

bool fromSndfile(const QString& path, AudioTags& tags) {
  SF_INFO info{};
  SNDFILE* f = sf_open(QFile::encodeName(path).constData(), SFM_READ, &info);
  if (!f) return false;
  auto get = [f](int which) {
    const char* s = sf_get_string(f, which);
    // libsndfile returns null for a tag that is not there.
    return s ? oneLine(QString::fromUtf8(s)) : QString();
  };
  tags.artist = get(SF_STR_ARTIST);
  tags.album = get(SF_STR_ALBUM);
  tags.title = get(SF_STR_TITLE);
  tags.genre = get(SF_STR_GENRE);
  tags.date = get(SF_STR_DATE);
  sf_close(f);
  return true;
}

void fromFfprobe(const QString& path, AudioTags& tags) {
  const QString ffprobe = QStandardPaths::findExecutable("ffprobe");
  if (ffprobe.isEmpty()) return;
  QProcess p;
  p.start(ffprobe, {"-v", "quiet", "-show_entries", "format_tags=artist,album,title,genre,date", "-of",
                    "default=noprint_wrappers=1", "-i", QFileInfo(path).absoluteFilePath()});
  // Covers a failed start, a timeout after 10 seconds and an error exit. The process is ended and
  // waited for before its object goes out of scope; the tags stay empty.
  if (!p.waitForFinished(10000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
    p.kill();
    p.waitForFinished(1000);
    return;
  }
  for (const QString& line : QString::fromUtf8(p.readAllStandardOutput()).split('\n')) {
    const int eq = line.indexOf('=');
    // Only the first "=" splits the line: "TAG:artist=A=B" gives the key "artist" and the value
    // "A=B".
    if (!line.startsWith("TAG:") || eq < 0) continue;
    const QString key = line.mid(4, eq - 4).toLower();
    const QString value = oneLine(line.mid(eq + 1));
    if (key == "artist") tags.artist = value;
    else if (key == "album") tags.album = value;
    else if (key == "title") tags.title = value;
    else if (key == "genre") tags.genre = value;
    else if (key == "date") tags.date = value;
  }
}

}  // namespace

AudioTags readAudioTags(const QString& path) {
  AudioTags tags;
  if (!fromSndfile(path, tags)) fromFfprobe(path, tags);
  return tags;
}

}  // namespace qelm
