#pragma once
// What the conversion to the 44.1 kHz 16-bit stereo working copy changes of an input file.

#include <QString>
#include <QStringList>

namespace qelm {

// One sentence per change (rate, depth, channels); empty when nothing changes or the file is not
// readable by libsndfile.
QStringList inputNotices(const QString& file);

// For a WAV file whose data chunk holds fewer bytes than its header announces (a file cut short),
// a warning naming the file and both durations; empty otherwise.
QString shortWavWarning(const QString& file);

}  // namespace qelm
