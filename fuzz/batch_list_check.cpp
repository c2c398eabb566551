// The batch list file: any bytes are refused at a named line or give a list that writes back to a
// file the reader takes again, with the same texts.
#include "harness.h"
#include "formats/batch_list_file.h"

namespace qelm::fuzz {

void checkBatchList(const QByteArray& input) {
  const BatchListParse p = parseBatchList(input, "list.lst");
  if (!p.ok) {
    require(p.errorLine >= 1 && !p.errorText.isEmpty(), "a refusal names its line and what is wrong");
    require(p.message.startsWith("list.lst, line "), "a refusal's message names the file and the line");
    return;
  }
  require(p.list.rows.size() <= kBatchMaxRows, "no more rows than a list holds");
  QString why;
  const QByteArray again = batchListBytes(p.list, &why);
  // A text with a line break cannot be written; the reader never gives one.
  require(!again.isEmpty(), "an accepted list can be written again");
  const BatchListParse q = parseBatchList(again, "list.lst");
  require(q.ok, "a written list reads again");
  require(q.list.rows == p.list.rows && q.list.row0 == p.list.row0, "writing and reading keep every text");
}

QList<QByteArray> batchListSeeds() {
  BatchListData empty;
  BatchListData two;
  BatchRowTexts a, b;
  a = {"1", "/music/one.wav", "/refs/rock.qlz", "one.wav", "rock.qlz", "Waiting", "Ok", "/music/one.wav", "Ok"};
  b = {"2", "/music/Grüße ünd 音楽.flac", "/refs/pop.qlz", "Grüße ünd 音楽.flac", "pop.qlz", "Done.", "Ok",
       "/music/Grüße ünd 音楽.wav", "Done."};
  two.rows = {a, b};
  return {batchListBytes(empty), batchListBytes(two)};
}

}  // namespace qelm::fuzz
