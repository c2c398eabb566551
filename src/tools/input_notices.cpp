/*
 * Reads a file's header with libsndfile and lists which of its rate, sample depth and channel
 * count differ from a 44100 Hz, 16-bit, two-channel working copy.
 */
#include "tools/input_notices.h"

#include <sndfile.h>

#include <QFile>

namespace qelm {

QStringList inputNotices(const QString& file) {
  QStringList notices;
  SF_INFO info{};
  SNDFILE* f = sf_open(QFile::encodeName(file).constData(), SFM_READ, &info);
  if (!f) return notices;
  sf_close(f);
  if (info.samplerate != 44100) notices << QString("the input's %1 Hz were processed at 44100 Hz").arg(info.samplerate);
  const int sub = info.format & SF_FORMAT_SUBMASK;
  // A format outside this list, such as 16-bit PCM or a compressed one, gives 0 and so no depth
  // notice.
  const int bits = sub == SF_FORMAT_PCM_24                             ? 24
                   : sub == SF_FORMAT_PCM_32 || sub == SF_FORMAT_FLOAT ? 32
                   : sub == SF_FORMAT_DOUBLE                           ? 64
                                                                       : 0;
  if (bits > 16) notices << QString("the input's %1-bit samples were processed at 16 bits").arg(bits);
  if (info.channels == 1) notices << "the input has one channel; it was processed as two identical channels";
  if (info.channels > 2) notices << QString("the input's %1 channels were mixed to two").arg(info.channels);
  return notices;
}

}  // namespace qelm
