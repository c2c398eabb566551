#pragma once
// The batch master list file (.lst): one text a line, CR LF. The header line, the row count, the
// nine texts of every row from 0 to the count (row 0 included), then "END!".

#include <QByteArray>
#include <QString>
#include <QVector>
#include <array>

namespace qelm {

constexpr int kBatchColumns = 9;
constexpr int kBatchMaxRows = 500;
using BatchRowTexts = std::array<QString, kBatchColumns>;

struct BatchListData {
  BatchRowTexts row0;           // normally empty; written and read like the others
  QVector<BatchRowTexts> rows;  // rows 1..count
};

inline constexpr const char* kBatchListHeader = "QELM 3.0 MASTER BATCH LIST FILE";

// The file's bytes (UTF-8, every line ended by CR LF). Empty with *why set when a text holds a
// line break, which the format cannot carry.
QByteArray batchListBytes(const BatchListData& list, QString* why = nullptr);

// How reading a batch file went: ok, or the line it was refused at and why.
struct BatchFileParse {
  bool ok = false;
  int errorLine = 0;  // 1-based line of the fault
  QString errorText;  // what is wrong there
  QString message;    // "<file>, line <n>: <what>"
  void refuse(const QString& fileName, int line, const QString& what) {
    ok = false;
    errorLine = line;
    errorText = what;
    message = fileName + ", line " + QString::number(line) + ": " + what;
  }
};

struct BatchListParse : BatchFileParse {
  BatchListData list;  // complete only when ok
};

// Reads a whole list file. Refuses, naming the file and the line, a file that is not text, a
// count that is not 0 to 500, rows that end early, and anything but "END!" after the last row.
// Line ends may be CR LF or LF; UTF-8, else the 8-bit code page of older lists.
BatchListParse parseBatchList(const QByteArray& bytes, const QString& fileName);

}  // namespace qelm
