/*
 * Reads the arguments of commands that work on two analyzer files and then brings a session up
 * with both loaded. takePairArgs comes first and needs no session: it takes the options out of
 * cl.args, so that what remains must be the two files, and fills a PairArgs. startOnPair takes
 * that PairArgs, starts the session, and loads the source before the reference. Wrong arguments
 * give exit status 2; a file or folder that is not there gives 1.
 */
#include "app/analysis_pair.h"

#include <QDir>
#include <QFileInfo>

#include "analysis/band_layouts.h"
#include "app/session.h"
#include "core/output_paths.h"

namespace qelm {

QString bandLayoutList() {
  QString out;
  for (int k = 0; k < kLayoutCount; ++k) {
    const BandLayoutDef& d = bandLayoutDef(k);
    out += QString("  %1  %2 (%3 bands)\n").arg(k, 2).arg(d.selectorText1).arg(d.centres.size());
  }
  return out;
}

int takePairArgs(CommandLine& cl, const QString& command, const QString& usage, bool withOutput, PairArgs& args) {
  bool missing = false;
  const QString layoutText = takeOption(cl.args, "--layout", &missing);
  bool missingOut = false, missingLong = false;
  QString output;
  if (withOutput) {
    output = takeOption(cl.args, "-o", &missingOut);
    if (output.isEmpty()) output = takeOption(cl.args, "--out", &missingLong);
  }
  // The known options are already taken out, so whatever still starts with "-" is refused. A file
  // whose name starts with "-" can be given with its path, as in ./-a.qlz.
  for (const QString& a : cl.args)
    if (a.startsWith("-")) {
      err() << command << ": unknown option " << a << " (sonvarra " << command << " --help)\n";
      return 2;
    }
  if (missing || missingOut || missingLong) {
    err() << command << ": " << (missing ? "--layout needs a band layout number" : "-o needs the output file") << "\n";
    return 2;
  }
  if (cl.args.size() != 2 || (withOutput && output.isEmpty())) {
    err() << "usage: sonvarra " << usage << " [--home DIR]\n";
    return 2;
  }
  // Without the option args.layout keeps its -1, and startOnPair then leaves the session's layout
  // alone.
  if (!layoutText.isEmpty()) {
    bool ok = false;
    args.layout = layoutText.toInt(&ok);
    if (!ok || args.layout < 0 || args.layout >= kLayoutCount) {
      err() << command << ": --layout takes a band layout number 0.." << kLayoutCount - 1 << "\n";
      return 2;
    }
  }
  for (const QString& f : cl.args)
    if (!QFileInfo(f).isFile()) {
      err() << command << ": no analyzer file " << f << " (" << inputFileProblem(f) << ")\n";
      return 1;
    }
  args.source = QFileInfo(cl.args[0]).absoluteFilePath();
  args.reference = QFileInfo(cl.args[1]).absoluteFilePath();
  if (withOutput) {
    args.output = QFileInfo(output).absoluteFilePath();
    const QString folder = QFileInfo(args.output).absolutePath();
    if (!QFileInfo(folder).isDir()) {
      err() << command << ": the folder " << QDir::toNativeSeparators(folder) << " of the output does not exist\n";
      return 1;
    }
  }
  return -1;
}

bool startOnPair(Session& session, CommandLine& cl, const QString& command, const PairArgs& args) {
  session.start(cl.home, cl.executable);
  // The refusal needs the session's folder, so it follows start; it precedes the loads, so a
  // refused output costs no loading.
  if (!args.output.isEmpty()) {
    const QString why = outputRefusal(args.output, {args.source, args.reference}, session.folder());
    if (!why.isEmpty()) {
      err() << command << ": " << why << "\n";
      return false;
    }
  }
  if (args.layout >= 0) session.layout.selector().setIndex(args.layout);
  session.slotCommands.LoadSourceFile(args.source);
  session.slotCommands.LoadReferenceFile(args.reference);
  // What the reader said about the files (a missing "END!", shifted signals) is said here too.
  for (const QString& m : session.messenger.messages()) err() << command << ": " << m << "\n";
  // Messages alone do not fail the command; only a slot left unloaded does.
  if (session.slots.sourceLoaded() && session.slots.referenceLoaded()) return true;
  err() << command << ": the analyzer files could not be loaded\n";
  return false;
}

}  // namespace qelm
