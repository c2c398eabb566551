// sonvarra report --kind eq|compressor|calculations|effectiveness|all SOURCE.qlz REFERENCE.qlz -o OUT.pdf
#include <QDir>

#include "app/analysis_pair.h"
#include "app/commands.h"
#include "app/session.h"
#include "core/atomic_file.h"
#include "ui/report_painter.h"

namespace qelm {
namespace {

int runReport(CommandLine& cl) {
  using R = PrintedReport;
  bool missingKind = false;
  // An absent --kind and one without a value both come back empty; missingKind tells them apart.
  // "--kind=" also gives an empty kind, passes the check and prints the full set.
  const QString kind = takeOption(cl.args, "--kind", &missingKind);
  // The list order is the order handed to printSet, so "all" asks for EQ first and effectiveness
  // last.
  const QHash<QString, QVector<R>> kinds = {{"eq", {R::Eq}},
                                            {"compressor", {R::Compressor}},
                                            {"calculations", {R::Calculations}},
                                            {"effectiveness", {R::Effectiveness}},
                                            {"all", {R::Eq, R::Compressor, R::Calculations, R::Effectiveness}}};
  if (missingKind || (!kind.isEmpty() && !kinds.contains(kind))) {
    err() << "report: --kind takes eq, compressor, calculations, effectiveness or all\n";
    return 2;
  }
  PairArgs args;
  const QString usage =
      "report [--kind eq|compressor|calculations|effectiveness|all] SOURCE.qlz REFERENCE.qlz "
      "[--layout K] -o OUT.pdf";
  // A result of 0 or more is an exit code that ends the command here; a negative one lets the work
  // go on.
  if (const int rc = takePairArgs(cl, "report", usage, true, args); rc >= 0) return rc;
  ScriptedDialogs dialogs;
  Session session(&dialogs, cl.timeScale);
  if (!startOnPair(session, cl, "report", args)) {
    session.close();
    return 1;
  }
  PdfPrintDialog pdf;
  // The session is given a pointer to this local dialog, and pdf is destroyed before session, so
  // the pointer is cleared once printing is done.
  session.reports.setPrintDialog(&pdf);
  session.reports.printSet("QELM Status : Print - Mastering Document.", kinds.value(kind.isEmpty() ? "all" : kind));
  session.reports.setPrintDialog(nullptr);
  session.close();
  const QByteArray bytes = pdf.finish();
  QString why = bytes.isEmpty() ? QString("nothing was drawn") : QString();
  // When nothing was drawn, why is already set and the && skips the write, so a file already at
  // the output path is not replaced by an empty one.
  if (why.isEmpty() && replaceFileContents(args.output, bytes, &why)) {
    out() << pdf.jobs() << " report(s) -> " << QDir::toNativeSeparators(args.output) << "\n";
    return 0;
  }
  err() << "report: " << QDir::toNativeSeparators(args.output) << " was not written: " << why << "\n";
  return 1;
}

const bool registered = registerCommand(
    {"report",
     "report --kind eq|compressor|calculations|effectiveness|all SOURCE.qlz REFERENCE.qlz [--layout K] -o OUT.pdf",
     "Loads two analyzer files as Source and Reference, recalculates the suggestions and draws the printed\n"
     "reports of the kind chosen (default all: EQ, compressor, calculations, effectiveness) into a PDF file,\n"
     "A4 at 300 dpi, the same pages a printer gets. --layout K picks band layout K (0..17) first; the\n"
     "100-band layouts give the EQ report a second page.\n",
     true, runReport});

}  // namespace
}  // namespace qelm
