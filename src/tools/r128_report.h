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

}  // namespace qelm
