#pragma once
// The status-reporting file copy: copies in 16 KiB blocks, moves the progress bars, keeps the
// file's times and permissions. It goes through the checked write path (core/atomic_file.h): the
// destination is replaced only by a complete copy of the source's size, otherwise it stays as it was.

#include <QString>

#include "core/output_paths.h"
#include "core/status.h"

namespace qelm {

// True when the destination holds a complete copy afterwards (also when both name the same file);
// otherwise *why says what went wrong.
bool CopyFileReporting(const QString& source, const QString& destination, Status& status, QString* why = nullptr);

// A plain copy that replaces the destination; false (with *why) on failure.
bool CopyFileSilently(const QString& source, const QString& destination, QString* why = nullptr);

}  // namespace qelm
