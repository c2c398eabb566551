// sonvarra combine A.qlz B.qlz [...] -o OUT.qlz
#include <QDir>
#include <QFileInfo>

#include "app/commands.h"
#include "app/session.h"

namespace qelm {
namespace {

// Checks the command line of the combine command, then runs the batch averaging on the given
// analyzer files without a window. Wrong syntax ends with 2 and an unusable path with 1, before a
// Session exists. After that the session is started, combines the files in one call and is closed
// before the result is reported. Messages go to stderr and the one summary line to stdout.
int runCombine(CommandLine& cl) {
  QStringList args = cl.args;
  bool missing = false, missingLong = false;
  QString outPath = takeOption(args, "-o", &missing);
  // A flag of its own for --out keeps what the -o lookup reported, so a missing value after either
  // spelling is caught.
  if (outPath.isEmpty()) outPath = takeOption(args, "--out", &missingLong);
  if (missing || missingLong) {
    err() << "combine: -o needs the output file\n";
    return 2;
  }
  for (const QString& a : args)
    if (a.startsWith("-")) {
      err() << "combine: unknown option " << a << " (sonvarra combine --help)\n";
      return 2;
    }
  if (args.size() < 2 || outPath.isEmpty()) {
    err() << "usage: sonvarra combine A.qlz B.qlz [...] -o OUT.qlz [--home DIR]\n";
    return 2;
  }
  QStringList files;
  for (const QString& a : args) {
    const QFileInfo fi(a);
    if (!fi.isFile()) {
      err() << "combine: " << a << ": " << inputFileProblem(a) << "\n";
      return 1;
    }
    if (fi.suffix().compare("qlz", Qt::CaseInsensitive) != 0) {
      err() << "combine: " << a << ": not an analyzer file (.qlz)\n";
      return 1;
    }
    files << fi.absoluteFilePath();
  }
  const QString target = QFileInfo(outPath).absoluteFilePath();
  // A missing output folder is made, as analyze --out makes its folder.
  if (!QDir().mkpath(QFileInfo(target).absolutePath())) {
    err() << "combine: cannot create the output folder " << QFileInfo(target).absolutePath() << "\n";
    return 1;
  }
  // canonicalFilePath() resolves links and is empty for a file that does not exist. A new target
  // therefore matches no input, while an existing one is found even under another spelling.
  for (const QString& f : files)
    if (QFileInfo(f).canonicalFilePath() == QFileInfo(target).canonicalFilePath()) {
      err() << "combine: the output " << outPath << " is one of the inputs; choose another name\n";
      return 1;
    }

  ScriptedDialogs dialogs;
  Session session(&dialogs, cl.timeScale);
  session.start(cl.home, cl.executable);
  // Messages from starting the session are not counted as results of the batch.
  const int before = int(session.messenger.messages().size());
  const bool ok = session.batch.CombineAnalyzerFiles(BatchAnalysis::Side::Reference, files, target);
  const QStringList messages = session.messenger.messages().mid(before);
  // The first message is the list of the batch; the rest are problems worth showing.
  for (int i = 1; i < messages.size(); ++i) err() << "combine: " << messages[i] << "\n";
  // acceptedCount and skipped are still read after this, so closing must leave them alone.
  session.close();
  if (!ok) {
    err() << "combine: " << QDir::toNativeSeparators(target) << " was not written\n";
    return 1;
  }
  out() << "combined " << session.batch.acceptedCount << " of " << files.size() << " analyzer files -> "
        << QDir::toNativeSeparators(target) << "\n";
  // The output exists here, yet a skipped input still gives 1: with three inputs and one skipped,
  // the average is written and the status is 1.
  return session.batch.skipped.isEmpty() ? 0 : 1;
}

const bool registered = registerCommand(
    {"combine", "combine A.qlz B.qlz [...] -o OUT.qlz",
     "Averages two or more analyzer files into one, as the batch buttons of the analysis pages do: per point\n"
     "the mean of the left and right levels and of the four envelope rows; the frequencies and the metadata\n"
     "of the last file read; the output records its own name and today's date. Files that cannot be read are\n"
     "named on stderr and left out of the average (exit status 1).\n",
     false, runCombine});

}  // namespace
}  // namespace qelm
