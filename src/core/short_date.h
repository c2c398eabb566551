#pragma once

#include <QString>

namespace qelm {

// Today's date in the system's short date format (the date analyzer files carry).
QString shortDateToday();
// The date an analysis records: the audio file's own date tag when it had one, else today.
inline QString analysisDate(const QString& tagDate) { return tagDate.isEmpty() ? shortDateToday() : tagDate; }

}  // namespace qelm
