/*
 * Chains open, write and commit so that the first failure skips the rest and fills `error` unless
 * it is null.
 */
#include "mastering/safe_write.h"

#include "core/atomic_file.h"

namespace qelm {

bool writeFileReplacing(const QString& path, const QByteArray& data, QString* error) {
  AtomicFile file(path);
  if (file.open() && file.write(data) && file.commit(data.size())) return true;
  if (error) *error = path + " cannot be written: " + file.errorString();
  return false;
}

}  // namespace qelm
