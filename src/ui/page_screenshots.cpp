/*
 * Takes page paths, shows the pages in the window and stores a PNG of each. pagesMatching picks
 * the paths, savePageScreenshots walks them in the given order, and saveWindowPicture grabs the
 * window once pending events have run. The window itself is changed by this: it becomes visible
 * and stays on the last page reached.
 */
#include "ui/page_screenshots.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QPixmap>
#include <QRegularExpression>

#include "core/page_tree.h"
#include "ui/main_window.h"

namespace qelm {

QString pageFileName(const QString& pagePath) {
  static const QRegularExpression unsafe(R"([\\/:*?"<>|\x00-\x1f])");
  QStringList parts;
  for (QString part : pagePath.split('/')) {
    // What is left of a part is trimmed and its inner spaces collapsed: "Gain / Level?" gives
    // "Gain - Level.png".
    part.remove(unsafe);
    part = part.simplified();
    if (!part.isEmpty()) parts << part;
  }
  return parts.join(" - ") + ".png";
}

QStringList pagesMatching(const QString& filter) {
  const QStringList all = allPagePaths();
  if (filter.isEmpty()) return all;
  QStringList out;
  for (const QString& path : all)
    if (path == filter || path.section('/', -1) == filter) out << path;
  return out;
}

bool saveWindowPicture(MainWindow& window, const QString& file, QString* error) {
  // Let queued control refreshes and layouts settle before taking the picture.
  for (int i = 0; i < 3; ++i) QApplication::processEvents();
  if (window.grab().save(file, "PNG")) return true;
  if (error) *error = "cannot write " + file;
  return false;
}

QStringList savePageScreenshots(MainWindow& window, const QStringList& pagePaths, const QString& folder,
                                QString* error) {
  QStringList written;
  if (!QDir().mkpath(folder)) {
    if (error) *error = "cannot create folder " + folder;
    return written;
  }
  if (!window.isVisible()) window.show();
  for (const QString& path : pagePaths) {
    // Nested page controls beside the one shown start on their first page, as after start-up.
    window.showFirstPages();
    if (!window.showPage(path)) {
      if (error) *error = "no page " + path;
      return written;
    }
    const QString file = QDir(folder).filePath(pageFileName(path));
    // The first failure ends the run. Pictures already saved stay on disk and are in the returned
    // list, which is then shorter than pagePaths.
    if (!saveWindowPicture(window, file, error)) return written;
    written << file;
  }
  return written;
}

}  // namespace qelm
