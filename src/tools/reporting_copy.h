#pragma once
// The status-reporting file copy: copies in 16 KiB blocks, moves the progress bars, keeps the
// file's times and permissions, and never leaves a half-written destination.

#include <QString>

#include "core/status.h"
#include "tools/progress_bars.h"

namespace qelm {

// True when the destination holds a complete copy afterwards (also when both name the same file).
bool CopyFileReporting(const QString& source, const QString& destination, Status& status, const ProgressBars& bars);

// A plain copy that replaces the destination; false on failure.
bool CopyFileSilently(const QString& source, const QString& destination);

// Same file, after resolving "." and ".." (the files need not exist).
bool samePath(const QString& a, const QString& b);

}  // namespace qelm
