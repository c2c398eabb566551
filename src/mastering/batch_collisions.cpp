/*
 * Compares each batch row with the rows before it and reports the first clash found, with a text
 * that explains it. Refused rows still count: if row 2 clashes with row 1, and row 3 only with row
 * 2, both 2 and 3 are listed.
 */
#include "mastering/batch_collisions.h"

#include "core/output_paths.h"

namespace qelm {

namespace {

bool anySame(const QStringList& a, const QStringList& b, QString* shared) {
  for (const QString& x : a)
    for (const QString& y : b)
      if (samePath(x, y)) {
        *shared = x;
        return true;
      }
  return false;
}

// Why row `later` may not run after row `first`, or an empty text.
QString clash(const BatchRowFiles& first, const BatchRowFiles& later) {
  const QString n = QString::number(first.row);
  QString shared;
  if (anySame(later.deliverables, first.deliverables, &shared))
    return "it would write " + shared + ", which row " + n + " writes too";
  // Two rows mastering the same audio file may share its analyzer file; only different audio files
  // with one analysis clash.
  if (!samePath(later.audio, first.audio) && samePath(later.analysis, first.analysis))
    return "its analyzer file " + later.analysis + " would be that of row " + n + "'s audio file " + first.audio;
  if (anySame(later.deliverables, {first.audio}, &shared))
    return "it would write over " + shared + ", row " + n + "'s audio file";
  // The reverse direction: the earlier row's output would replace the later row's input.
  if (anySame(first.deliverables, {later.audio}, &shared))
    return "row " + n + " writes over its audio file " + shared;
  return QString();
}

}  // namespace

QVector<BatchCollision> batchCollisions(const QVector<BatchRowFiles>& rows) {
  QVector<BatchCollision> out;
  for (int j = 1; j < rows.size(); ++j)
    for (int i = 0; i < j; ++i) {
      const QString why = clash(rows[i], rows[j]);
      if (why.isEmpty()) continue;
      out.append({rows[j].row, rows[i].row, why});
      break;
    }
  return out;
}

}  // namespace qelm
