#pragma once
// Pictures of the main window's pages, one PNG per page and nested page.

#include <QString>
#include <QStringList>

namespace qelm {

class MainWindow;

// "Analyzer Suggestion/Compressor Data/Data" -> "Analyzer Suggestion - Compressor Data - Data.png";
// characters a file system or a shell stumbles over ("/", "?", "*" ...) are left out.
QString pageFileName(const QString& pagePath);

// Page paths whose own caption or whole path is `filter`; every page when `filter` is empty.
QStringList pagesMatching(const QString& filter);

// Saves the window as it looks now, once queued refreshes have reached it. False with *error
// naming the file when it cannot be written.
bool saveWindowPicture(MainWindow& window, const QString& file, QString* error);

// Shows each page in turn and saves the window as it looks into `folder`. Returns the files
// written; on failure stops and sets *error naming the file.
QStringList savePageScreenshots(MainWindow& window, const QStringList& pagePaths, const QString& folder,
                                QString* error);

}  // namespace qelm
