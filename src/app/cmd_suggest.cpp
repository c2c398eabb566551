// sonvarra suggest SOURCE.qlz REFERENCE.qlz [--layout K]: the suggestion for two analyses.
#include "app/analysis_pair.h"
#include "app/commands.h"
#include "app/session.h"
#include "core/numbers.h"

namespace qelm {
namespace {

int runSuggest(CommandLine& cl) {
  PairArgs args;
  if (const int rc = takePairArgs(cl, "suggest", "suggest SOURCE.qlz REFERENCE.qlz [--layout K]", false, args); rc >= 0)
    return rc;
  ScriptedDialogs dialogs;
  Session session(&dialogs, cl.timeScale);
  if (!startOnPair(session, cl, "suggest", args)) {
    session.close();
    return 1;
  }

  // These are references into the session, not copies, so the session is closed only after the
  // last line is printed.
  const BandLayout& l = session.layout;
  const EqSuggestion& eq = session.eqSuggestion;
  out() << "Layout: " << l.name << "\n";
  out() << "Band\tLeft dB\tRight dB\n";
  // Bands count from 1 to bandCount, and the same k picks the label and both gains; entry 0 is not
  // printed.
  for (int k = 1; k <= l.bandCount; ++k)
    out() << l.labels[k].trimmed() << "\t" << fmt("%2.2f", eq.gains.left[k]) << "\t" << fmt("%2.2f", eq.gains.right[k])
          << "\n";
  out() << "Level offset: " << fmt("%2.1f", session.levels.levelOffset) << " dB\n";
  out() << "Deviation\t"
        << QStringList(DeviationTable::measureCaptions().begin(), DeviationTable::measureCaptions().end()).join('\t')
        << "\n";
  // Each row is its caption and six values, seven tab-separated cells, with the word "Deviation"
  // heading the caption column.
  for (int r = 0; r < 6; ++r) {
    out() << DeviationTable::rowCaptions()[r];
    for (int m = 0; m < 6; ++m) out() << "\t" << fmt("%3.4f", session.recalculation.deviation.value[r][m]);
    out() << "\n";
  }
  // replace() changes the string it is called on and text is const here, so the line ends are
  // converted on a copy.
  for (const auto& [title, text] : {std::pair<const char*, QString>{"EQ Suggestion", session.texts.eqText()},
                                    {"Compression Suggestion", session.texts.compressionText()},
                                    {"Loudness Suggestion", session.texts.loudnessText()}})
    out() << "\n== " << title << " ==\n" << QString(text).replace("\r\n", "\n") << "\n";
  session.close();
  return 0;
}

// This runs during static initialisation, so bandLayoutList() is called before main and cannot
// rely on anything main sets up, such as the application object or the locale.
const bool registered = registerCommand(
    {"suggest", "suggest SOURCE.qlz REFERENCE.qlz [--layout K]",
     "Loads two analyzer files as Source and Reference, recalculates the suggestions and prints the suggested\n"
     "band gains (label, left, right), the level offset, the deviation table and the three suggestion texts.\n"
     "--layout K picks band layout K first:\n" +
         bandLayoutList(),
     false, runSuggest});

}  // namespace
}  // namespace qelm
