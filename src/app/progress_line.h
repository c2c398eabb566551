#pragma once
// A percentage on stderr for long work. On a terminal one line is redrawn with a carriage return;
// in a log (stderr not a terminal) a line is written at the start and at most every 10 %, so the
// log stays readable.

#include <QString>
#include <QTextStream>

namespace qelm {

class ProgressLine {
 public:
  // `prefix` leads every line ("analyze: song.wav").
  ProgressLine(QTextStream& stream, QString prefix, bool terminal);
  // Whether stderr is a terminal.
  static bool stderrIsTerminal();
  void show(int percent);
  // Ends the redrawn line on a terminal; nothing to end in a log.
  void finish();
  bool shown() const { return last_ >= 0; }

 private:
  QTextStream& stream_;
  QString prefix_;
  bool terminal_;
  int last_ = -1;
};

}  // namespace qelm
