#pragma once
// Reading the loudness scanner's report: the cleaning that turns it into "*"-separated tokens and
// the four values taken from fixed places of its second and third lines.

#include <QString>

namespace qelm {

// The cleaned report (`Memo21`), from the raw report and the scanned file's name.
QString cleanR128Report(const QString& raw, const QString& scannedFileName);

struct R128Values {
  QString integratedRaw;  // the raw six characters
  QString integrated;     // cleaned to a number text with "."
  QString relativeGain;   // raw
  QString truePeak;       // raw
  QString range;          // raw
};

R128Values parseR128Report(const QString& cleaned);

// The integrated loudness and true peak as numbers, each valid only when it is one a measurement
// can give: -100..+10 LUFS (the scanner gates at -70) and -200..+30 dBTP.
struct R128Numbers {
  double integrated = 0, truePeak = 0;
  bool integratedValid = false, truePeakValid = false;
};
R128Numbers r128Numbers(const R128Values& values);

}  // namespace qelm
