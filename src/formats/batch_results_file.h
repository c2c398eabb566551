#pragma once
// The results file of a batch (`sonvarra batch --results FILE`): what each row of a task's share
// came to. Text, one line a row after a header line of the column names, the columns separated by
// tabs, every line ended by LF:
//   row  audio  Reference  result  deliverables  seconds  why
// audio and Reference are the row's Source and Reference as the list names them (a tab or a line
// break in them is written as a space), deliverables is "made/expected", seconds has two decimals.

#include <QByteArray>
#include <QString>
#include <QVector>

#include "formats/batch_list_file.h"

namespace qelm {

struct BatchRowResult {
  int row = 0;
  QString audio, reference;
  QString result = "not run";  // one of batchResultKinds()
  QString why;
  int made = 0;
  int expected = 0;
  double seconds = 0;
  bool good() const { return result == "mastered" || result == "done before"; }
};

// "mastered", "done before", "Error!", "incomplete", "stopped", "not run".
const QStringList& batchResultKinds();

inline constexpr const char* kBatchResultsHeader = "row\taudio\tReference\tresult\tdeliverables\tseconds\twhy";

// The text a field is written as: tabs and line breaks become spaces.
QString batchResultField(QString text);

QByteArray batchResultsBytes(const QVector<BatchRowResult>& rows);

struct BatchResultsParse : BatchFileParse {
  QVector<BatchRowResult> rows;
  QVector<int> lines;  // the line of each row
};

// Reads a whole results file. Refuses, naming the file and the line, anything but the header as the
// first line, a line of other columns, a row number outside 1 to 500 or given twice, an unknown
// result, made more than expected, a time that is not a number of seconds, and a last line without
// its line end (a file cut short).
BatchResultsParse parseBatchResults(const QByteArray& bytes, const QString& fileName);

}  // namespace qelm
