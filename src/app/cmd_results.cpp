// sonvarra results LIST.lst RESULTS...: the results files of a catalogue's shards in one table.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>

#include "app/commands.h"
#include "core/numbers.h"
#include "formats/batch_list_file.h"
#include "formats/batch_results_file.h"

namespace qelm {
namespace {

// A results file is never large: one short line a row of at most 500.
constexpr qint64 kMaxResultsFileBytes = 1 << 20;

// One row of the list and what the results files say of it.
struct GatheredRow {
  // Starts with the list's row number and names; the first matching report replaces it, and later
  // reports only add to files.
  BatchRowResult result;
  QStringList files;  // the results files that name it
};

// The results files named: files as given, folders by their *.tsv files.
QStringList resultsFiles(const QStringList& operands, QStringList* problems) {
  // Nothing removes duplicates: a file given both by itself and through its folder is listed
  // twice, and its rows then show as in 2 results files.
  QStringList files;
  for (const QString& operand : operands) {
    const QFileInfo info(operand);
    if (info.isDir()) {
      // Sorting by name fixes the reading order, which decides whose report of a row is kept.
      // Subfolders are not searched.
      const QStringList inside = QDir(operand).entryList({"*.tsv"}, QDir::Files, QDir::Name);
      if (inside.isEmpty()) *problems << operand + ": a folder without results files (*.tsv)";
      for (const QString& name : inside) files << QDir(operand).filePath(name);
    } else if (info.isFile()) {
      files << operand;
    } else {
      *problems << operand + ": no such file or folder";
    }
  }
  return files;
}

// Usage errors return 2 and an unusable list returns 1 at once, since each reported row is checked
// against the list. Trouble with a results file is only collected, so the table still appears.
int runResults(CommandLine& cl) {
  QStringList args = cl.args;
  // Must come before the option check, which would refuse a file name starting with "--". For "--
  // --a.lst b.tsv", args is empty during the check and gets both names back afterwards.
  const QStringList operands = takeOperandsAfterEnd(args);
  for (const QString& a : args)
    if (a.startsWith("--")) return err() << "results: unknown option " << a << " (sonvarra results --help)\n", 2;
  args << operands;
  if (args.size() < 2) return err() << "usage: sonvarra results LIST.lst RESULTS...\n", 2;

  const QString listFile = args.takeFirst();
  if (const QString why = inputFileProblem(listFile); !why.isEmpty())
    return err() << "results: " << listFile << ": " << why << "\n", 1;
  QFile lf(listFile);
  if (!lf.open(QIODevice::ReadOnly)) return err() << "results: " << listFile << ": " << lf.errorString() << "\n", 1;
  const BatchListParse list = parseBatchList(lf.readAll(), listFile);
  if (!list.ok) return err() << "results: the list was refused: " << list.message << "\n", 1;

  QStringList problems;
  const QStringList files = resultsFiles(args, &problems);
  // Keyed by row number, so the table loops below visit the rows in ascending order.
  QMap<int, GatheredRow> rows;
  // Each list row gets its entry before any results file is read, so an unreported row still
  // reaches the table. Row numbers start at 1 and the list's vector at 0, hence r - 1.
  for (int r = 1; r <= list.list.rows.size(); ++r) {
    GatheredRow& g = rows[r];
    g.result.row = r;
    g.result.audio = list.list.rows[r - 1][6];
    g.result.reference = list.list.rows[r - 1][7];
  }
  for (const QString& file : files) {
    QFile f(file);
    // Checked before opening, so an oversized file is never loaded. A file of exactly 1,048,576
    // bytes is still read.
    if (f.size() > kMaxResultsFileBytes) {
      problems << file + ": larger than a results file of 500 rows; not read";
      continue;
    }
    if (!f.open(QIODevice::ReadOnly)) {
      problems << file + ": " + f.errorString();
      continue;
    }
    // A file that fails to parse contributes no rows at all; rows named only there end up as "no
    // results".
    const BatchResultsParse parsed = parseBatchResults(f.readAll(), file);
    if (!parsed.ok) {
      problems << parsed.message + "; the file was not counted";
      continue;
    }
    for (int i = 0; i < parsed.rows.size(); ++i) {
      const BatchRowResult& r = parsed.rows[i];
      const QString at = file + ", line " + QString::number(parsed.lines[i]) + ": ";
      // Tested before rows[r.row], because operator[] would insert an unknown number as a new row
      // and so change the table and the totals.
      if (!rows.contains(r.row)) {
        problems << at + "row " + QString::number(r.row) + " is not in the list, which has " +
                        QString::number(list.list.rows.size()) + " rows";
        continue;
      }
      GatheredRow& g = rows[r.row];
      // Both names must agree, not just the number: row 3 of another list's results is reported
      // here and not counted as this list's row 3.
      if (r.audio != batchResultField(g.result.audio) || r.reference != batchResultField(g.result.reference)) {
        problems << at + "row " + QString::number(r.row) + " is " + r.audio + " against " + r.reference +
                        ", but in the list " + g.result.audio + " against " + g.result.reference;
        continue;
      }
      g.files << file;
      // The first report supplies the figures. Its names are then put back as the list writes
      // them, since the comparison used the batchResultField form.
      if (g.files.size() == 1) {
        g.result = r;
        g.result.audio = list.list.rows[r.row - 1][6];
        g.result.reference = list.list.rows[r.row - 1][7];
      }
    }
  }

  // What the table shows of a row: a row in no file or in two is a failure of its own.
  QVector<int> missing;
  // Works on a copy, so the gathered row stays as read. For a row in several files only result and
  // why are replaced; deliverables and seconds remain those of the first file.
  auto shown = [&](const GatheredRow& g) {
    BatchRowResult r = g.result;
    if (g.files.isEmpty()) {
      r.result = "no results";
      r.why = "in no results file";
    } else if (g.files.size() > 1) {
      r.result = "in " + QString::number(g.files.size()) + " results files";
      r.why = g.files.join(", ");
    }
    return r;
  };
  QVector<QStringList> table{{"row", "audio file", "Reference", "result", "deliverables", "seconds", "why"}};
  int failed = 0;
  // Two passes over the same rows, failed ones first: if only row 2 of 3 failed, the order is 2,
  // 1, 3. The counters sit after the continue, so each row is counted in just one pass.
  for (const bool goodRows : {false, true})
    for (const GatheredRow& g : rows) {
      const BatchRowResult r = shown(g);
      // The size test makes a row reported twice a failure even when both reports were good.
      const bool good = r.good() && g.files.size() == 1;
      if (good != goodRows) continue;
      if (!good) ++failed;
      if (g.files.isEmpty()) missing << r.row;
      table.push_back({QString::number(r.row), QFileInfo(r.audio).fileName(), QFileInfo(r.reference).fileName(),
                       r.result, QString("%1/%2").arg(r.made).arg(r.expected), fmt("%2.1f", r.seconds), r.why});
    }
  printTable(table);

  for (const QString& p : problems) err() << "results: " << p << "\n";
  if (!missing.isEmpty()) {
    QStringList numbers;
    for (int r : missing) numbers << QString::number(r);
    err() << "results: " << missing.size() << (missing.size() == 1 ? " row is" : " rows are")
          << " in no results file (a task that was killed, has not run yet, or wrote its file elsewhere): rows "
          << numbers.join(", ") << "\n";
  }
  const auto count = [](qsizetype n, const char* what) {
    return QString::number(n) + " " + what + (n == 1 ? "" : "s");
  };
  // rows.size() is still the list's row count, as nothing was inserted after the setup loop. With
  // 10 rows, one missing and one failed, this says 8 mastered or done before and 2 failed.
  err() << "results: " << QFileInfo(listFile).fileName() << ": " << count(rows.size(), "row") << ", "
        << rows.size() - failed << " mastered or done before, " << failed << " failed; "
        << count(files.size(), "results file") << ", " << count(problems.size(), "problem") << "\n";
  err().flush();
  // A problem alone is enough for 1, even when each row of the list succeeded.
  return failed == 0 && problems.isEmpty() ? 0 : 1;
}

const bool registered = registerCommand(
    {"results", "results LIST.lst RESULTS...",
     "Gathers the results files that `sonvarra batch --results` wrote for the shards of one list (files, or\n"
     "folders whose *.tsv files are read) into one table on stdout: row, audio file, Reference, result,\n"
     "deliverables, seconds and why, the failed rows first, then the rows mastered or done before. Every row of\n"
     "the list has its line: a row in no results file shows \"no results\", a row in two files is a failure too.\n"
     "A results file that cannot be read, is damaged or cut short, or names a row other than the list's is said\n"
     "on stderr, naming the file and the line, and not counted. Exit 0 when every row of the list was mastered\n"
     "or done before and every file was read, 1 otherwise.\n",
     false, runResults});

}  // namespace
}  // namespace qelm
