#pragma once
// Material for the mastering tests: a generated track and reference, file hashes, and the checks
// of the delivered files.

#include <sndfile.h>

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QString>
#include <QStringList>
#include <functional>

#include "support/audio_tools.h"
#include "support/test_support.h"

namespace qelm::test {

// A bass, a tone and some hiss; `bright` puts more weight on the top.
inline bool writeTrack(const QString& path, double seconds, unsigned seed, double bright) {
  Frames a = sine(110, 0.35, seconds), b = sine(2500, 0.1 * bright, seconds), n = noise(0.05 * bright, seconds, seed);
  for (std::size_t i = 0; i < a.size(); ++i) a[i] = std::int16_t(a[i] + b[i] + n[i]);
  return writeWav(path, a);
}

// Pumps the event loop until `done` holds or the time runs out.
inline bool pumpUntil(const std::function<bool()>& done, int ms = 120000) { return waitUntil(done, ms); }

inline QByteArray fileHash(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return {};
  QCryptographicHash h(QCryptographicHash::Sha256);
  h.addData(&f);
  return h.result();
}

inline QStringList filesIn(const QString& folder) {
  return QDir(folder).entryList(QDir::Files | QDir::NoDotAndDotDot, QDir::Name);
}

// Every file below a folder, its subfolders' included (the runs' own working folders).
inline QStringList filesUnder(const QString& folder) {
  QStringList out;
  QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
  while (it.hasNext()) out << it.next();
  return out;
}

// What is wrong with a delivered WAV: empty when it is `bits` deep at 44100 Hz stereo.
inline QString wavProblem(const QString& path, int bits) {
  const AudioInfo a = audioInfo(path);
  if (a.frames <= 0) return path + " is not readable audio";
  const int type = a.format & SF_FORMAT_TYPEMASK;
  // Deeper than 16 bits the converter writes the extensible WAV header.
  if (type != SF_FORMAT_WAV && type != SF_FORMAT_WAVEX) return path + " is not a WAV file";
  const int sub = a.format & SF_FORMAT_SUBMASK;
  const bool depth = bits == 16   ? sub == SF_FORMAT_PCM_16
                     : bits == 24 ? sub == SF_FORMAT_PCM_24
                                  : sub == SF_FORMAT_PCM_32 || sub == SF_FORMAT_FLOAT;
  if (!depth) return path + " has the wrong sample format " + QString::number(sub, 16);
  if (a.rate != 44100 || a.channels != 2) return path + " is not 44100 Hz stereo";
  return {};
}

// The MP3 bit rate sox reports ("320k"), or the error.
inline QString mp3BitRate(const QString& path) {
  QString out;
  runProgram("soxi", {"-B", path}, &out);
  return out.trimmed();
}

}  // namespace qelm::test
