#include "mastering/safe_write.h"

#include <QSaveFile>

namespace qelm {

bool writeFileReplacing(const QString& path, const QByteArray& data, QString* error) {
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) {
    if (error) *error = path + " cannot be created: " + file.errorString();
    return false;
  }
  if (file.write(data) != data.size()) {
    if (error) *error = path + " cannot be written: " + file.errorString();
    file.cancelWriting();
    return false;
  }
  if (!file.commit()) {
    if (error) *error = path + " cannot be written: " + file.errorString();
    return false;
  }
  return true;
}

}  // namespace qelm
