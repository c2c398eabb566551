// sonvarra suggest SOURCE.qlz REFERENCE.qlz [--layout K]: the suggestion for two analyses.
#include <QFileInfo>

#include "app/commands.h"
#include "app/session.h"
#include "core/numbers.h"

namespace qelm {
namespace {

int runSuggest(CommandLine& cl) {
  bool missing = false;
  const QString layoutText = takeOption(cl.args, "--layout", &missing);
  if (missing || cl.args.size() != 2) {
    err() << "usage: sonvarra suggest SOURCE.qlz REFERENCE.qlz [--layout K] [--home DIR]\n";
    return 2;
  }
  int layout = -1;
  if (!layoutText.isEmpty()) {
    bool ok = false;
    layout = layoutText.toInt(&ok);
    if (!ok || layout < 0 || layout >= kLayoutCount) {
      err() << "suggest: --layout takes a band layout number 0.." << kLayoutCount - 1 << "\n";
      return 2;
    }
  }
  for (const QString& f : cl.args)
    if (!QFileInfo(f).isFile()) {
      err() << "suggest: no analyzer file " << f << "\n";
      return 1;
    }
  ScriptedDialogs dialogs;
  Session session(&dialogs, cl.timeScale);
  session.start(cl.home, cl.executable);
  if (layout >= 0) session.layout.selector().setIndex(layout);
  // Loaded as the load commands load them: balance on load, the transfers, the recalculation.
  session.slotCommands.LoadSourceFile(QFileInfo(cl.args[0]).absoluteFilePath());
  session.slotCommands.LoadReferenceFile(QFileInfo(cl.args[1]).absoluteFilePath());
  // What the reader said about the files (a missing "END!", shifted signals) is said here too.
  for (const QString& m : session.messenger.messages()) err() << "suggest: " << m << "\n";
  if (!session.slots.sourceLoaded() || !session.slots.referenceLoaded()) {
    err() << "suggest: the analyzer files could not be loaded\n";
    session.close();
    return 1;
  }

  const BandLayout& l = session.layout;
  const EqSuggestion& eq = session.eqSuggestion;
  out() << "Layout: " << l.name << "\n";
  out() << "Band\tLeft dB\tRight dB\n";
  for (int k = 1; k <= l.bandCount; ++k)
    out() << l.labels[k].trimmed() << "\t" << fmt("%2.2f", eq.gains.left[k]) << "\t" << fmt("%2.2f", eq.gains.right[k])
          << "\n";
  out() << "Level offset: " << fmt("%2.1f", session.levels.levelOffset) << " dB\n";
  out() << "Deviation\t"
        << QStringList(DeviationTable::measureCaptions().begin(), DeviationTable::measureCaptions().end()).join('\t')
        << "\n";
  for (int r = 0; r < 6; ++r) {
    out() << DeviationTable::rowCaptions()[r];
    for (int m = 0; m < 6; ++m) out() << "\t" << fmt("%3.4f", session.recalculation.deviation.value[r][m]);
    out() << "\n";
  }
  for (const auto& [title, text] : {std::pair<const char*, QString>{"EQ Suggestion", session.texts.eqText()},
                                    {"Compression Suggestion", session.texts.compressionText()},
                                    {"Loudness Suggestion", session.texts.loudnessText()}})
    out() << "\n== " << title << " ==\n" << QString(text).replace("\r\n", "\n") << "\n";
  session.close();
  return 0;
}

const bool registered = registerCommand(
    {"suggest", "suggest SOURCE.qlz REFERENCE.qlz [--layout K]",
     "Loads two analyzer files as Source and Reference, recalculates the suggestions and prints the suggested\n"
     "band gains (label, left, right), the level offset, the deviation table and the three suggestion texts.\n"
     "--layout K picks band layout K (0..17) first.\n",
     false, runSuggest});

}  // namespace
}  // namespace qelm
