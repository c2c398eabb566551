#pragma once
// Drives the main window's controls by name from a line-based script, headless.
//   answer open|save|folder PATH | answer cancel | answer yes|no
//   set CONTROL VALUE          click CONTROL-or-"Caption"       wait idle [SECONDS]
//   print CONTROL              print-grid GRID                  print-status-history
//   print-messages             # comment

#include "app/session.h"
#include "core/dialogs.h"

#include <QTextStream>

namespace qelm {

class Automation {
 public:
  Automation(Session& session, ScriptedDialogs& dialogs, QTextStream& out, QTextStream& err);
  // Runs the script; 0 on success, 1 at the first failing line (said on err with its number).
  int run(const QString& script);
  // One line; false with *error set when it fails.
  bool runLine(const QString& line, QString* error);
  double idleTimeoutSeconds = 600;

 private:
  bool waitIdle(double seconds, QString* error);
  Control* resolve(const QString& name, QString* error);
  Session& session_;
  ScriptedDialogs& dialogs_;
  QTextStream& out_;
  QTextStream& err_;
};

// Splits a script line into words; "double quoted" words may hold blanks and \" escapes.
QStringList splitScriptLine(const QString& line, QString* error);

}  // namespace qelm
