/*
 * Writes the outcome of each batch row as a tab-separated line and reads such a file back under
 * strict checks. Writer and parser share the header text, the column order and the list of result
 * words, so a change to one side must be made on the other. The first fault ends the parsing and
 * drops the rows collected so far.
 */
#include "formats/batch_results_file.h"

#include <QSet>
#include <QStringList>
#include <cmath>

#include "core/numbers.h"
#include "formats/batch_list_file.h"

namespace qelm {

// These words are stored in the file as they stand and compared exactly, so changing one makes
// existing files with it unreadable.
const QStringList& batchResultKinds() {
  static const QStringList kinds{"mastered", "done before", "Error!", "incomplete", "stopped", "not run"};
  return kinds;
}

// Keeps a row on one line with seven columns. The replacement is one for one: a CR LF becomes two
// spaces.
QString batchResultField(QString text) { return text.replace('\t', ' ').replace('\n', ' ').replace('\r', ' '); }

QByteArray batchResultsBytes(const QVector<BatchRowResult>& rows) {
  QString text = QString(kBatchResultsHeader) + "\n";
  // Nothing is checked here: a result outside batchResultKinds() or a repeated row number is
  // written, but parseBatchResults refuses it.
  for (const BatchRowResult& r : rows)
    text += QStringList{QString::number(r.row),
                        batchResultField(r.audio),
                        batchResultField(r.reference),
                        batchResultField(r.result),
                        QString("%1/%2").arg(r.made).arg(r.expected),
                        fmt("%2.2f", r.seconds),
                        batchResultField(r.why)}
                .join('\t') +
            "\n";
  return text.toUtf8();
}

BatchResultsParse parseBatchResults(const QByteArray& bytes, const QString& fileName) {
  BatchResultsParse p;
  auto fail = [&](int line, const QString& what) {
    p.refuse(fileName, line, what);
    p.rows.clear();
    p.lines.clear();
    return p;
  };
  if (bytes.isEmpty()) return fail(1, "empty; a results file starts with the line of its column names");
  const QList<QByteArray> lines = bytes.split('\n');
  // split() leaves an empty last part after the final line end; anything else there was cut short.
  if (!lines.back().isEmpty()) return fail(int(lines.size()), "the last line has no line end: the file was cut short");
  // Compared byte for byte, so a header line ended by CR LF does not match.
  if (lines.front() != kBatchResultsHeader)
    return fail(1, "not the line of column names of a results file (row, audio, Reference, result, ...)");
  QSet<int> seen;
  for (int i = 1; i + 1 < lines.size(); ++i) {
    const int line = i + 1;
    const QStringList v = QString::fromUtf8(lines[i]).split('\t');
    if (v.size() != 7) return fail(line, QString("%1 columns where a results line has 7").arg(v.size()));
    BatchRowResult r;
    bool ok = false;
    r.row = v[0].toInt(&ok);
    if (!ok || r.row < 1 || r.row > kBatchMaxRows) return fail(line, "\"" + v[0] + "\" is not a row number (1 to 500)");
    if (seen.contains(r.row)) return fail(line, "row " + v[0] + " is given twice");
    r.audio = v[1];
    r.reference = v[2];
    r.result = v[3];
    if (!batchResultKinds().contains(r.result)) return fail(line, "\"" + r.result + "\" is not a result");
    const QStringList counts = v[4].split('/');
    bool madeOk = false, expectedOk = false;
    if (counts.size() == 2) {
      r.made = counts[0].toInt(&madeOk);
      r.expected = counts[1].toInt(&expectedOk);
    }
    // "0/0" and "2/3" pass, "3/2" does not. Without exactly one slash both flags are still false,
    // which refuses the field here.
    if (!madeOk || !expectedOk || r.made < 0 || r.made > r.expected)
      return fail(line, "\"" + v[4] + "\" is not made/expected deliverables");
    r.seconds = parseNumber(v[5], &ok);
    if (!ok || !std::isfinite(r.seconds) || r.seconds < 0)
      return fail(line, "\"" + v[5] + "\" is not a time in seconds");
    r.why = v[6];
    seen.insert(r.row);
    // Both lists grow together, so lines[k] is the file line of rows[k].
    p.rows << r;
    p.lines << line;
  }
  p.ok = true;
  return p;
}

}  // namespace qelm
