#pragma once
// Rows of a batch that would write over each other: two rows that plan the same deliverable, two
// audio files whose analyses share one analyzer file, or a row whose deliverable is another row's
// audio file. The later row of such a pair is refused; the earlier one is mastered.

#include <QString>
#include <QStringList>
#include <QVector>

namespace qelm {

struct BatchRowFiles {
  int row = 0;
  QString audio;              // the audio file mastered
  QString analysis;           // its analyzer file beside it
  QStringList deliverables;  // what its master writes
};

struct BatchCollision {
  int row = 0, earlier = 0;
  QString why;  // "it would write FILE, which row N writes too" ...
};

// The rows (in list order) that collide with an earlier row, each with the first such row.
QVector<BatchCollision> batchCollisions(const QVector<BatchRowFiles>& rows);

}  // namespace qelm
