// The results file of a batch: any bytes are refused at a named line or give rows that write back
// to a file the reader takes again, and that file writes back to itself.
#include "harness.h"
#include "formats/batch_results_file.h"

#include <QSet>

namespace qelm::fuzz {

void checkBatchResults(const QByteArray& input) {
  const BatchResultsParse p = parseBatchResults(input, "shard.tsv");
  if (!p.ok) {
    require(p.errorLine >= 1 && !p.errorText.isEmpty(), "a refusal names its line and what is wrong");
    require(p.message.startsWith("shard.tsv, line "), "a refusal's message names the file and the line");
    require(p.rows.isEmpty(), "a refused file gives no rows");
    return;
  }
  require(p.rows.size() == p.lines.size(), "every row has its line");
  QSet<int> rows;
  for (const BatchRowResult& r : p.rows) {
    require(r.row >= 1 && r.row <= 500 && !rows.contains(r.row), "row numbers are rows of a list, each once");
    require(r.made >= 0 && r.made <= r.expected, "no more deliverables made than expected");
    require(batchResultKinds().contains(r.result), "only the known results");
    rows.insert(r.row);
  }
  const QByteArray again = batchResultsBytes(p.rows);
  const BatchResultsParse q = parseBatchResults(again, "shard.tsv");
  require(q.ok && q.rows.size() == p.rows.size(), "a written file reads again with every row");
  require(batchResultsBytes(q.rows) == again, "writing what was read gives the same file");
}

QList<QByteArray> batchResultsSeeds() {
  BatchRowResult a, b;
  a.row = 1;
  a.audio = "/catalogue/one.wav";
  a.reference = "/refs/rock.qlz";
  a.result = "mastered";
  a.made = a.expected = 5;
  a.seconds = 12.5;
  b.row = 4;
  b.audio = "/catalogue/Grüße ünd 音楽.flac";
  b.reference = "/refs/Missing.qlz";
  b.result = "Error!";
  b.expected = 5;
  b.why = "the Reference /refs/Missing.qlz does not exist";
  return {batchResultsBytes({}), batchResultsBytes({a, b})};
}

}  // namespace qelm::fuzz
