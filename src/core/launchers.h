#pragma once
// Desktop and start-menu launchers (".desktop" files) for the program.

#include <QString>

namespace qelm {

// Writes (or overwrites) folder/QELM.desktop starting the executable in its own folder.
bool writeLauncher(const QString& folder, const QString& executable);

QString desktopFolder();    // ~/Desktop
QString startMenuFolder();  // ~/.local/share/applications

}  // namespace qelm
