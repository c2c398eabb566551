/*
 * Writes percentages to the given stream and flushes after each one; last_ holds the last one
 * written, or -1 when none is.
 */
#include "app/progress_line.h"

#include <unistd.h>

namespace qelm {

ProgressLine::ProgressLine(QTextStream& stream, QString prefix, bool terminal)
    : stream_(stream), prefix_(std::move(prefix)), terminal_(terminal) {}

bool ProgressLine::stderrIsTerminal() { return ::isatty(STDERR_FILENO) == 1; }

void ProgressLine::show(int percent) {
  if (terminal_) {
    if (percent == last_) return;
    stream_ << "\r" << prefix_ << " " << percent << "%";
  } else {
    // After 0, 9 is skipped and 10 written; 100 passes even after 95, and the next test drops a
    // repeat.
    if (last_ >= 0 && percent < last_ + 10 && percent < 100) return;
    if (percent == last_) return;
    stream_ << prefix_ << " " << percent << "%\n";
  }
  last_ = percent;
  stream_.flush();
}

void ProgressLine::finish() {
  if (terminal_ && last_ >= 0) {
    stream_ << "\n";
    stream_.flush();
  }
  last_ = -1;
}

}  // namespace qelm
