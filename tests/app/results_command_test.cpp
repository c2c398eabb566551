/*
 * Runs "sonvarra results" on a small catalogue and checks the table it prints, its messages and
 * its exit status. Each test builds a Catalogue, which writes a batch list of five rows to a
 * temporary folder, and then adds the results files of one or more shards. The program reads the
 * list together with those files, and tableOf turns its printed table back into rows that can be
 * compared. The songs and references come from the same two functions for the list and the shards,
 * so a results row matches its list row unless a test makes it differ.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "core/atomic_file.h"
#include "formats/batch_list_file.h"
#include "formats/batch_results_file.h"
#include "support/test_support.h"

using namespace qelm;

namespace {

constexpr int kRows = 5;

QString song(int r) { return QString("/catalogue/music/song %1.wav").arg(r); }
// Odd rows are matched against Rock.qlz and even ones against Pop.qlz, so row 3 shows Rock.qlz in
// the printed table.
QString reference(int r) { return r % 2 ? "/catalogue/refs/Rock.qlz" : "/catalogue/refs/Pop.qlz"; }

// A list of five rows and a folder for the results files of its shards.
struct Catalogue {
  // Must stay ahead of `list` and `results`: members are initialised in the order they are
  // declared, and both paths are made from it.
  QTemporaryDir dir;
  QString list = dir.filePath("spring.lst"), results = dir.filePath("results");
  Catalogue() {
    BatchListData d;
    for (int r = 1; r <= kRows; ++r) {
      const QString a = song(r), ref = reference(r);
      // The nine texts go by position; the full paths of audio and reference are what a results
      // row is later compared with.
      d.rows << BatchRowTexts{QString::number(r),
                              "Ok",
                              "Waiting",
                              QFileInfo(a).fileName(),
                              QFileInfo(ref).fileName(),
                              QFileInfo(a).fileName(),
                              a,
                              ref,
                              a};
    }
    // EXPECT and not ASSERT, because gtest's ASSERT macros cannot be used in a constructor.
    EXPECT_TRUE(replaceFileContents(list, batchListBytes(d)));
    QDir().mkpath(results);
  }
  // A shard's results file: row -> result ("Error!" rows get a why).
  QString shard(const QString& name, const QMap<int, QString>& outcome) {
    QVector<BatchRowResult> rows;
    // QMap runs through its keys in ascending order, so the file lists its rows by number however
    // `outcome` was written.
    for (auto it = outcome.begin(); it != outcome.end(); ++it) {
      BatchRowResult r;
      r.row = it.key();
      r.audio = song(r.row);
      r.reference = reference(r.row);
      r.result = it.value();
      r.expected = 5;
      // Asked after the result is set. A good row has made 5 of 5, another one 2 of 5, with a time
      // of 10 + row: a stopped row 3 prints as 2/5 and 13.0.
      r.made = r.good() ? 5 : 2;
      r.seconds = 10.0 + r.row;
      if (!r.good()) r.why = "why row " + QString::number(r.row);
      rows << r;
    }
    const QString path = QDir(results).filePath(name);
    // Writing under a name that is already there replaces the file, which is how a test reruns a
    // shard.
    EXPECT_TRUE(replaceFileContents(path, batchResultsBytes(rows)));
    return path;
  }
};

struct Line {
  int row;
  QString result, why;
  // Needed to compare whole tables with EXPECT_EQ; PrintTo below lets gtest show a differing row
  // as "3 stopped [why row 3]".
  bool operator==(const Line& o) const { return row == o.row && result == o.result && why == o.why; }
};
void PrintTo(const Line& l, std::ostream* os) {
  *os << l.row << " " << l.result.toStdString() << " [" << l.why.toStdString() << "]";
}

// The table's rows in the order printed: cells are two or more spaces apart.
std::vector<Line> tableOf(const QString& output) {
  std::vector<Line> out;
  for (const QString& line : output.split('\n')) {
    // Table rows begin with their number, so this passes over column names, messages and the
    // summary.
    if (line.isEmpty() || !line.front().isDigit()) continue;
    // The single space in "song 3.wav" does not split it. "3  song 3.wav  Rock.qlz  stopped  2/5
    // 13.0  why row 3" gives seven cells, with the result in cells[3] and the reason in cells[6].
    const QStringList cells = line.split(QRegularExpression("\\s{2,}"));
    if (cells.size() < 6) continue;
    // A row without a reason has only six cells and gets an empty `why`.
    out.push_back({cells[0].toInt(), cells[3], cells.size() > 6 ? cells[6] : QString()});
  }
  return out;
}

int gather(const QStringList& args, QString* output) {
  return test::runProgram(test::sonvarraBinary(), QStringList{"results"} + args, output);
}

}  // namespace

// The shards' files in one table: every row of the list once, the failed rows first, each group in
// row order; the exit status says whether the whole catalogue is done.
TEST(ResultsCommand, GathersTheShardsWithTheFailedRowsFirst) {
  Catalogue c;
  c.shard("shard-0-of-2.tsv", {{2, "mastered"}, {4, "Error!"}});
  c.shard("shard-1-of-2.tsv", {{1, "done before"}, {3, "stopped"}, {5, "mastered"}});
  QString out;
  // Status 1, because rows 3 and 4 are not done, even though both files were read without a
  // problem.
  EXPECT_EQ(gather({c.list, c.results}, &out), 1) << out.toStdString();
  EXPECT_EQ(tableOf(out), (std::vector<Line>{{3, "stopped", "why row 3"},
                                             {4, "Error!", "why row 4"},
                                             {1, "done before", ""},
                                             {2, "mastered", ""},
                                             {5, "mastered", ""}}))
      << out.toStdString();
  // With the multiline option ^ and $ stand for the ends of a line, so the whole row is checked
  // from number to reason.
  EXPECT_TRUE(out.contains(QRegularExpression("^3\\s+song 3.wav\\s+Rock.qlz\\s+stopped\\s+2/5\\s+13.0\\s+why row 3$",
                                              QRegularExpression::MultilineOption)))
      << out.toStdString();
  EXPECT_TRUE(
      out.contains("results: spring.lst: 5 rows, 3 mastered or done before, 2 failed; 2 results files, 0 problems"))
      << out.toStdString();

  // Rerun shard 1: its file is replaced, and the catalogue is done once shard 0's failed row is too.
  c.shard("shard-1-of-2.tsv", {{1, "done before"}, {3, "mastered"}, {5, "done before"}});
  c.shard("shard-0-of-2.tsv", {{2, "done before"}, {4, "mastered"}});
  // The files are named one by one here instead of by their folder. With no failed row left the
  // status is 0.
  EXPECT_EQ(gather({c.list, c.results + "/shard-0-of-2.tsv", c.results + "/shard-1-of-2.tsv"}, &out), 0)
      << out.toStdString();
  EXPECT_EQ(tableOf(out).size(), 5u);
  EXPECT_TRUE(out.contains("5 rows, 5 mastered or done before, 0 failed")) << out.toStdString();
}

// What can go wrong with the files themselves: each case says which file and line, counts nothing
// from a damaged file, and shows the rows it leaves without a result among the failed ones.
TEST(ResultsCommand, SaysWhichResultsFilesAreMissingOrDamaged) {
  // `make` fills the results folder, `table` holds the rows expected in printed order, and `says`
  // holds texts the output must contain. A reason of "*" stands for one that names two .tsv files.
  struct Case {
    const char* what;
    std::function<void(Catalogue&)> make;
    std::vector<Line> table;
    QStringList says;
  };
  const QString none = "in no results file";
  const Case cases[] = {
      {"a shard never wrote its file",
       [](Catalogue& c) {
         c.shard("shard-0-of-2.tsv", {{2, "mastered"}, {4, "mastered"}});
       },
       {{1, "no results", none},
        {3, "no results", none},
        {5, "no results", none},
        {2, "mastered", ""},
        {4, "mastered", ""}},
       {"results: 3 rows are in no results file (a task that was killed, has not run yet, or wrote its file "
        "elsewhere): rows 1, 3, 5",
        "2 mastered or done before, 3 failed; 1 results file, 0 problems"}},
      {"a file cut short",
       [](Catalogue& c) {
         c.shard("shard-0-of-2.tsv", {{2, "mastered"}, {4, "mastered"}});
         const QString cut = c.shard("shard-1-of-2.tsv", {{1, "mastered"}, {3, "mastered"}, {5, "mastered"}});
         QFile f(cut);
         ASSERT_TRUE(f.resize(f.size() - 6));
       },
       {{1, "no results", none},
        {3, "no results", none},
        {5, "no results", none},
        {2, "mastered", ""},
        {4, "mastered", ""}},
       {"shard-1-of-2.tsv, line 4: the last line has no line end: the file was cut short; the file was not counted",
        "1 problem"}},
      {"a file that is not a results file",
       [](Catalogue& c) {
         c.shard("shard-0-of-2.tsv", {{1, "mastered"}, {2, "mastered"}, {3, "mastered"}, {4, "mastered"}});
         // The .tsv ending is enough for the file to be picked up from the folder, so its first
         // line has to give it away.
         ASSERT_TRUE(replaceFileContents(c.results + "/notes.tsv", "row 5 is fine\n"));
       },
       {{5, "no results", none}, {1, "mastered", ""}, {2, "mastered", ""}, {3, "mastered", ""}, {4, "mastered", ""}},
       {"notes.tsv, line 1: not the line of column names of a results file"}},
      {"a line with a time that is no number",
       [](Catalogue& c) {
         c.shard("shard-0-of-2.tsv", {{2, "mastered"}, {4, "mastered"}});
         const QString bad = c.shard("shard-1-of-2.tsv", {{1, "mastered"}, {3, "mastered"}, {5, "mastered"}});
         QFile f(bad);
         ASSERT_TRUE(f.open(QIODevice::ReadOnly));
         QByteArray bytes = f.readAll();
         f.close();
         // 13.00 is the time of row 3, which is the file's third line, after the column names and
         // row 1.
         ASSERT_TRUE(replaceFileContents(bad, bytes.replace("\t13.00", "\tsoon")));
       },
       {{1, "no results", none},
        {3, "no results", none},
        {5, "no results", none},
        {2, "mastered", ""},
        {4, "mastered", ""}},
       {"shard-1-of-2.tsv, line 3: \"soon\" is not a time in seconds"}},
      {"a row in two shards' files",
       [](Catalogue& c) {
         c.shard("shard-0-of-2.tsv", {{2, "mastered"}, {4, "mastered"}});
         c.shard("shard-1-of-2.tsv", {{1, "mastered"}, {3, "mastered"}, {5, "mastered"}});
         // Row 2 is mastered in both of its files and still counts as failed, just like row 5,
         // whose two results differ.
         c.shard("shard-2-of-3.tsv", {{2, "mastered"}, {5, "Error!"}});
       },
       {{2, "in 2 results files", "*"},
        {5, "in 2 results files", "*"},
        {1, "mastered", ""},
        {3, "mastered", ""},
        {4, "mastered", ""}},
       {"2 failed"}},
      {"a file of another list",
       [](Catalogue& c) {
         c.shard("shard-0-of-1.tsv", {{1, "mastered"}, {2, "mastered"}, {3, "mastered"}, {4, "mastered"}});
         // Built by hand because shard() would take the audio path from song(5). The reference
         // does match, so the audio alone makes the row foreign to the list.
         BatchRowResult r;
         r.row = 5;
         r.audio = "/elsewhere/other.wav";
         r.reference = reference(5);
         r.result = "mastered";
         ASSERT_TRUE(replaceFileContents(c.results + "/other.tsv", batchResultsBytes({r})));
       },
       {{5, "no results", none}, {1, "mastered", ""}, {2, "mastered", ""}, {3, "mastered", ""}, {4, "mastered", ""}},
       {"other.tsv, line 2: row 5 is /elsewhere/other.wav against /catalogue/refs/Rock.qlz, but in the list "
        "/catalogue/music/song 5.wav against /catalogue/refs/Rock.qlz"}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    Catalogue c;
    k.make(c);
    QString out;
    // Each of these cases leaves at least one row without a single clear result, so the status is
    // 1 throughout.
    EXPECT_EQ(gather({c.list, c.results}, &out), 1) << out.toStdString();
    // Not const, because a reason naming exactly two .tsv files is replaced by "*" before the
    // tables are compared.
    std::vector<Line> table = tableOf(out);
    // The files a row is in are named; which order is the folder's.
    for (std::size_t i = 0; i < table.size() && i < k.table.size(); ++i)
      if (k.table[i].why == "*" && table[i].why.count(".tsv") == 2) table[i].why = "*";
    EXPECT_EQ(table, k.table) << out.toStdString();
    for (const QString& s : k.says) EXPECT_TRUE(out.contains(s)) << s.toStdString() << "\n" << out.toStdString();
  }
}

// The command line: what is missing is named, and nothing is taken for a list or a results file.
TEST(ResultsCommand, RefusesABadCommandLine) {
  Catalogue c;
  c.shard("shard-0-of-1.tsv", {{1, "mastered"}});
  // Status 2 is for a command that is incomplete or has an unknown option, 1 for a path that
  // cannot be used. In the last case the .tsv file lies one folder further down, in "results", and
  // is not looked for there.
  const struct {
    QStringList args;
    int exit;
    QString says;
  } cases[] = {
      {{c.list}, 2, "usage: sonvarra results LIST.lst RESULTS..."},
      {{c.list, c.results, "--all"}, 2, "results: unknown option --all"},
      {{c.dir.filePath("gone.lst"), c.results}, 1, "gone.lst: no such file"},
      {{c.results + "/shard-0-of-1.tsv", c.results}, 1, "the list was refused"},
      {{c.list, c.dir.filePath("nowhere")}, 1, "nowhere: no such file or folder"},
      {{c.list, c.dir.path()}, 1, ": a folder without results files (*.tsv)"},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.args.join(' ').toStdString());
    QString out;
    EXPECT_EQ(gather(k.args, &out), k.exit) << out.toStdString();
    EXPECT_TRUE(out.contains(k.says)) << out.toStdString();
  }
}
