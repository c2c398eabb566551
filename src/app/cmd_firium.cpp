// sonvarra firium SOURCE.qlz REFERENCE.qlz -o OUT.frm: the EQ suggestion as a Firium preset file.
#include <QDir>
#include <QFileInfo>

#include "app/analysis_pair.h"
#include "app/commands.h"
#include "app/session.h"

namespace qelm {
namespace {

// Loads a pair of analyzer files into a session and exports the EQ suggestion through the same
// export that normally asks for a file name. The name comes from a queued dialog answer, so it
// must be queued before the export runs. Success is judged by the messages and the file on disk.
int runFirium(CommandLine& cl) {
  PairArgs args;
  // A negative result means go on; 0 or more is the exit status to return at once.
  if (const int rc = takePairArgs(cl, "firium", "firium SOURCE.qlz REFERENCE.qlz -o OUT.frm", true, args); rc >= 0)
    return rc;
  ScriptedDialogs dialogs;
  Session session(&dialogs, cl.timeScale);
  if (!startOnPair(session, cl, "firium", args)) {
    session.close();
    return 1;
  }
  // The export's save dialog is answered with the output.
  dialogs.queue({ScriptedDialogs::AnswerKind::Save, args.output});
  // Counted after loading, since any later message makes the command fail.
  const int before = int(session.messenger.messages().size());
  session.firium.ExportFiriumPreset();
  const QStringList problems = session.messenger.messages().mid(before);
  session.close();
  for (const QString& m : problems) err() << "firium: " << m << "\n";
  if (!problems.isEmpty() || !QFileInfo(args.output).isFile()) {
    err() << "firium: " << QDir::toNativeSeparators(args.output) << " was not written\n";
    return 1;
  }
  out() << "Firium preset -> " << QDir::toNativeSeparators(args.output) << "\n";
  return 0;
}

const bool registered = registerCommand(
    {"firium", "firium SOURCE.qlz REFERENCE.qlz -o OUT.frm",
     "Loads two analyzer files as Source and Reference, switches to the Firium 50 band layout, recalculates\n"
     "the EQ suggestion and writes its left and right band gains as a preset file of the Firium equaliser\n"
     "plug-in (XML, CR LF line ends, a decimal point whatever the locale).\n",
     false, runFirium});

}  // namespace
}  // namespace qelm
