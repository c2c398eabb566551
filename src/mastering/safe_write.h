#pragma once
// Writes a file the run replaces: a temporary in the target's folder, every write checked, synced,
// then renamed over the target. On failure the old file stays and the temporary goes.

#include <QByteArray>
#include <QString>

namespace qelm {

bool writeFileReplacing(const QString& path, const QByteArray& data, QString* error);

}  // namespace qelm
