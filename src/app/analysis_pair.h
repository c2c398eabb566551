#pragma once
// What the commands working on a Source and Reference analysis share: their arguments, the band
// layout option and the loading of the two analyzer files.

#include <QString>

#include "app/commands.h"

namespace qelm {

class Session;

struct PairArgs {
  QString source, reference;  // absolute paths of existing files
  QString output;             // absolute path; empty when the command takes none
  int layout = -1;            // --layout K, -1 when absent
};

// Reads "SOURCE.qlz REFERENCE.qlz [--layout K]" and, when `withOutput`, "-o OUT" from cl.args.
// Returns -1 when they are good, else the exit status after saying on stderr what is wrong.
int takePairArgs(CommandLine& cl, const QString& command, const QString& usage, bool withOutput, PairArgs& args);

// The --layout numbers with the layouts they pick, one a line, for --help texts.
QString bandLayoutList();

// Starts the session on the chosen layout, checks the output against the inputs and the working
// folders, and loads the two files as the load commands do (balance, transfers, recalculation).
// False, with the reasons on stderr, when any of it failed.
bool startOnPair(Session& session, CommandLine& cl, const QString& command, const PairArgs& args);

}  // namespace qelm
