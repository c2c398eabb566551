// sonvarra screenshot --out DIR [--page CAPTION]
#include <QDir>

#include "app/commands.h"
#include "app/session.h"
#include "ui/main_window.h"
#include "ui/page_screenshots.h"

namespace qelm {
namespace {

int runScreenshot(CommandLine& cl) {
  bool missing = false;
  const QString outDir = takeOption(cl.args, "--out", &missing);
  if (missing || outDir.isEmpty()) {
    err() << "screenshot: --out DIR is required (the folder for the PNG files)\n";
    return 2;
  }
  // takeOption resets missing on entry, so one flag can serve both options.
  const QString page = takeOption(cl.args, "--page", &missing);
  if (missing) {
    err() << "screenshot: --page needs a page caption\n";
    return 2;
  }
  // Both options and their values are gone from args by now, so anything left, a second --out
  // included, is refused.
  if (!cl.args.isEmpty()) {
    err() << "screenshot: unexpected argument \"" << cl.args.front() << "\"\n";
    return 2;
  }
  // Captions are matched before a session exists, so a mistyped page ends here without starting
  // one.
  const QStringList pages = pagesMatching(page);
  if (pages.isEmpty()) {
    err() << "screenshot: no page captioned \"" << page << "\"\n";
    return 1;
  }

  ScriptedDialogs dialogs;
  Session session(&dialogs, cl.timeScale);
  session.start(cl.home, cl.executable);
  int rc = 0;
  {
    // The window is built on session.model, so this block ends its life before session.close(); rc
    // sits outside to carry the result past it.
    MainWindow window(session.model);
    QString error;
    const QStringList files = savePageScreenshots(window, pages, outDir, &error);
    // Files returned along with an error are still listed. Only paths go to stdout and the summary
    // goes to stderr, so a script can read the paths alone.
    for (const QString& f : files) out() << QDir::toNativeSeparators(f) << "\n";
    if (!error.isEmpty()) {
      err() << "screenshot: " << error << "\n";
      rc = 1;
    } else {
      err() << "screenshot: " << files.size() << " page(s) written to " << outDir << "\n";
    }
  }
  session.close();
  out().flush();
  err().flush();
  return rc;
}

const bool registered = registerCommand(
    {"screenshot", "screenshot --out DIR [--page CAPTION]",
     "Renders the main window offscreen and writes one PNG per page and nested page into DIR, named by the\n"
     "page captions from the top (\"Options - QELM Status.png\"). --page CAPTION writes only the pages with that\n"
     "caption or page path (\"Options/QELM Status\").\n",
     true, runScreenshot});

}  // namespace
}  // namespace qelm
