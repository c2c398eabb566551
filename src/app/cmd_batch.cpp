// sonvarra batch LIST.lst [--shard I/N] [--jobs J] [--results FILE] [--dry-run]
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <optional>

#include "analysis/analyser.h"
#include "app/commands.h"
#include "app/session.h"
#include "app/stop_on_signal.h"
#include "core/atomic_file.h"
#include "core/interruption.h"
#include "core/numbers.h"
#include "core/printable_text.h"
#include "formats/batch_results_file.h"
#include "mastering/batch_collisions.h"

namespace qelm {
namespace {

// One selected row of the list and what it should leave behind.
struct RowPlan {
  // The row's number in the list, counted from 1; its texts are at index row - 1.
  int row = 0;
  QString source, reference;
  QString audio;  // the file mastered: the Source, or the audio file beside an analyzer file
  QStringList deliverables;
  bool done = false;  // every deliverable is there and newer than the audio file and the Reference
};

using RowResult = BatchRowResult;

// Decides whether a rerun may skip the row. No planned deliverables, or an absent audio file or
// Reference, means no. An empty deliverable counts as not made, since a crash can leave one. A
// deliverable must be strictly newer than the later of the two inputs: with the Reference saved at
// 10:00:05, one also stamped 10:00:05 is made again.
bool upToDate(const RowPlan& p) {
  if (p.deliverables.isEmpty()) return false;
  const QFileInfo audio(p.audio), reference(p.reference);
  if (!audio.isFile() || !reference.isFile()) return false;
  const QDateTime inputs = std::max(audio.lastModified(), reference.lastModified());
  for (const QString& d : p.deliverables) {
    const QFileInfo f(d);
    if (!f.isFile() || f.size() == 0 || f.lastModified() <= inputs) return false;
  }
  return true;
}

// Accepts "1/4" as index 1 of 4 and refuses "4/4", "1" and "1/0". *index and *count are written
// even when false is returned, so they may only be used after true.
bool parseShard(const QString& text, int* index, int* count) {
  const QStringList parts = text.split('/');
  if (parts.size() != 2) return false;
  bool a = false, b = false;
  *index = parts[0].toInt(&a);
  *count = parts[1].toInt(&b);
  return a && b && *count >= 1 && *index >= 0 && *index < *count;
}

// A private copy of the program folder for one worker: everything but the working folders, which
// it gets empty.
bool copyProgramFolder(const QString& from, const QString& to, QString* why) {
  const QDir source(from);
  QDirIterator it(from, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot | QDir::System,
                  QDirIterator::Subdirectories);
  // Made up front, because the loop skips both folders of the original. This also creates the
  // copy's root, which the files lying directly in it need.
  QDir().mkpath(to + "/Temp");
  QDir().mkpath(to + "/Convert");
  while (it.hasNext()) {
    const QString path = it.next();
    const QString relative = source.relativeFilePath(path);
    // Only the two working folders at the top are skipped; a folder named Temp deeper down is
    // copied like any other.
    if (relative == "Temp" || relative == "Convert" || relative.startsWith("Temp/") || relative.startsWith("Convert/"))
      continue;
    const QFileInfo info = it.fileInfo();
    const QString target = to + "/" + relative;
    bool ok = true;
    // Links are tested first, since isDir is also true for a link to a folder. The link is made
    // anew with the original's target, so it still points to the same place and not into the copy.
    if (info.isSymLink())
      ok = QFile::link(info.symLinkTarget(), target);
    else if (info.isDir())
      ok = QDir().mkpath(target);
    else
      ok = QFile::copy(path, target) && QFile::setPermissions(target, info.permissions());
    if (!ok) {
      *why = "cannot copy " + path + " to " + target;
      return false;
    }
  }
  return true;
}

// A list's file name as shown: its control bytes escaped, so a list cannot send escape sequences.
QString fileName(const QString& path) { return printableText(QFileInfo(path).fileName()); }

void printSummary(const QVector<RowPlan>& plans, const QMap<int, RowResult>& results) {
  QVector<QStringList> table{{"row", "audio file", "Reference", "result", "deliverables", "seconds"}};
  for (const RowPlan& p : plans) {
    // Results are looked up by row number, not by position: with a shard the first plan may well
    // be row 4.
    const RowResult r = results.value(p.row);
    table.push_back({QString::number(p.row), fileName(p.source), fileName(p.reference), r.result,
                     QString("%1/%2").arg(r.made).arg(r.expected), fmt("%2.1f", r.seconds)});
  }
  printTable(table);
}

// The results of the task's share, for --results: the Source and Reference as the list names them.
QByteArray resultsFileBytes(const QVector<RowPlan>& plans, const QMap<int, RowResult>& results) {
  // Row number and file names come from the plan, so a row that was never run still gets a
  // complete line.
  QVector<BatchRowResult> rows;
  for (const RowPlan& p : plans) {
    BatchRowResult r = results.value(p.row);
    r.row = p.row;
    r.audio = p.source;
    r.reference = p.reference;
    rows << r;
  }
  return batchResultsBytes(rows);
}

// A worker's results: the rows of this run that it names take its outcome.
void readResultLines(const QString& path, QMap<int, RowResult>& results) {
  QFile f(path);
  // A worker that ended early may have written no file. The results are then left as they are, and
  // the caller sees that the row still reads "not run".
  if (!f.open(QIODevice::ReadOnly)) return;
  const BatchResultsParse parsed = parseBatchResults(f.readAll(), path);
  // Rows that this run did not select are ignored, so a worker's file cannot add any.
  for (const BatchRowResult& r : parsed.rows)
    if (results.contains(r.row)) results[r.row] = r;
}

// Why --results may not name `path`, or empty. The file is replaced at the end, so it is either new
// (in a folder that exists) or one that a worker wrote before: any other file is kept.
QString resultsFileProblem(const QString& path) {
  const QFileInfo info(path);
  if (!info.exists()) return info.absoluteDir().exists() ? QString() : "its folder does not exist";
  if (!info.isFile()) return "is not a file";
  QFile f(path);
  constexpr qint64 kMaxResultsBytes = 1 << 20;  // 500 rows of one line each
  if (f.size() > kMaxResultsBytes || !f.open(QIODevice::ReadOnly))
    return "exists and is not a results file of a batch; it is not replaced";
  // An empty file is accepted, for there is nothing in it to lose.
  const QByteArray bytes = f.readAll();
  if (!bytes.isEmpty() && !parseBatchResults(bytes, path).ok)
    return "exists and is not a results file of a batch; it is not replaced";
  return {};
}

// The rows a worker takes: numbers and ranges ("3", "2,5", "4-7"), each a row of the list.
bool parseRows(const QString& text, int rowCount, QList<int>* rows) {
  // A single number splits into one part that is both front and back, so "3" is the range 3 to 3.
  // "5-2", "0", an empty part and a number past the end of the list are refused. Rows found before
  // a bad part are already in *rows when false is returned.
  for (const QString& part : text.split(',')) {
    const QStringList ends = part.split('-');
    if (ends.size() > 2) return false;
    bool a = false, b = false;
    const int first = ends.front().toInt(&a);
    const int last = ends.back().toInt(&b);
    if (!a || !b || first < 1 || first > last || last > rowCount) return false;
    for (int r = first; r <= last; ++r) *rows << r;
  }
  return true;
}

class BatchRun {
 public:
  BatchRun(CommandLine& cl, Session& session, const BatchListData& list, QVector<RowPlan>& plans,
           QMap<int, RowResult>& results)
      : cl_(cl), session_(session), list_(list), plans_(plans), results_(results) {}

  // Masters the rows in this process, through the batch list and its driver.
  void inProcess(const QVector<int>& todo) {
    BatchListData sub;
    for (int i : todo) sub.rows << list_.rows[plans_[i].row - 1];
    session_.batchList.setData(sub);
    MasteringSequencer& seq = session_.sequencer;
    QElapsedTimer clock;
    QDateTime started;
    int rowMessages = 0;
    const QMetaObject::Connection onStart = QObject::connect(&seq, &MasteringSequencer::rowStarting, [&](int index) {
      const RowPlan& p = plans_[todo[index - 1]];
      err() << "batch: row " << p.row
            << (worker_ ? QString() : " (" + QString::number(index) + "/" + QString::number(todo.size()) + ")") << " "
            << fileName(p.source) << " against " << fileName(p.reference) << "\n";
      err().flush();
      clock.start();
      // File times have whole seconds on some file systems.
      started = QDateTime::currentDateTime().addSecs(-1);
      // Marks where this row's messages begin; the end handler prints from here on.
      rowMessages = int(session_.messenger.messages().size());
    });
    const QMetaObject::Connection onEnd =
        QObject::connect(&seq, &MasteringSequencer::rowEnded, [&](int index, const QString& failure) {
          const RowPlan& p = plans_[todo[index - 1]];
          // What the readers said about this row's files, whatever its outcome.
          for (const QString& m : session_.messenger.messages().mid(rowMessages))
            err() << "batch: row " << p.row << ": " << printableText(QString(m).replace('\n', ' ')) << "\n";
          RowResult& r = results_[p.row];
          r.seconds = clock.elapsed() / 1000.0;
          r.expected = int(p.deliverables.size());
          // What this row wrote, also when it failed or was stopped on the way.
          r.made = 0;
          // Counts only files changed since the row began, so a deliverable left by an earlier run
          // is not taken for this one's work.
          for (const QString& f : p.deliverables) {
            const QFileInfo made(f);
            r.made += made.isFile() && made.lastModified() >= started ? 1 : 0;
          }
          // A failure reported by the driver comes before everything else. Without one, the row is
          // still incomplete when the run names outputs it did not make, or when fewer files were
          // written than planned. Three planned and two written gives "incomplete" with 2/3.
          if (!failure.isEmpty()) {
            r.result = "Error!";
            r.why = failure;
          } else if (!session_.masteringRun.missingOutputs().isEmpty() || r.made < r.expected) {
            r.result = "incomplete";
            r.why = "not made: " + session_.masteringRun.missingOutputs().join("; ");
          } else {
            r.result = "mastered";
          }
          const QString why = r.why.isEmpty() ? QString() : " (" + printableText(r.why) + ")";
          err() << "batch: row " << p.row << " " << r.result << why << " in " << fmt("%2.1f", r.seconds) << " s, "
                << r.made << "/" << r.expected << " deliverables\n";
          err().flush();
        });
    // The handlers refer to locals, so they must be gone on every way out, including the early
    // return when the batch does not start.
    const auto disconnect = qScopeGuard([&] {
      QObject::disconnect(onStart);
      QObject::disconnect(onEnd);
    });
    if (!seq.StartBatch()) return;
    QEventLoop loop;
    QTimer poll;
    // The batch runs on this thread's events, so a loop has to turn while it works. It ends at the
    // first look, one every 20 ms, that finds neither a running batch nor a mastering still
    // starting.
    QObject::connect(&poll, &QTimer::timeout, [&] {
      if (!seq.batchRunning() && !session_.masteringStart.starting()) loop.quit();
    });
    poll.start(20);
    loop.exec();
  }

  // Masters the rows in up to `jobs` worker processes at once, each on its own copy of the
  // program folder; every worker takes one row.
  bool inWorkers(const QVector<int>& todo, int jobs, const QString& listFile) {
    // Named after this run: should it be killed outright, a later start removes what it left.
    QTemporaryDir work(workerCopiesTemplate(QDir::tempPath()));
    if (!work.isValid()) {
      err() << "batch: no temporary folder for the workers: " << work.errorString() << "\n";
      return false;
    }
    // No more copies of the program folder than rows: 8 jobs for 3 rows make 3.
    jobs = std::min(jobs, int(todo.size()));
    // One home for each worker slot. The processes that follow one another in a slot share it, and
    // no two run in it at once.
    QStringList homes;
    for (int j = 0; j < jobs; ++j) {
      QString why;
      homes << work.filePath(QString("home%1").arg(j + 1));
      if (!copyProgramFolder(session_.folder().root, homes.back(), &why)) {
        err() << "batch: " << why << "\n";
        return false;
      }
    }
    // A slot that runs one process after another. plan is the index into plans_ of the row it has
    // in hand, and -1 before its first.
    struct Worker {
      std::unique_ptr<QProcess> process;
      int plan = -1;
    };
    // Sized once and not changed afterwards, since the handlers reach their slot by index.
    std::vector<Worker> workers(static_cast<std::size_t>(jobs));
    int next = 0, running = 0;
    QEventLoop loop;
    // Starts the next waiting row in slot w, or does nothing when none is left or the batch was
    // stopped. It is a std::function because the handler inside calls it again for the following
    // row, and it has to live until the loop below has ended.
    std::function<void(std::size_t)> launch = [&](std::size_t w) {
      if (stopped_ || next >= todo.size()) return;
      Worker& worker = workers[w];
      worker.plan = todo[next++];
      const RowPlan& p = plans_[worker.plan];
      worker.process = std::make_unique<QProcess>();
      // The worker's progress lines go straight to this process's stderr. Its summary table is
      // thrown away, because the parent prints one for all rows.
      worker.process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
      worker.process->setStandardOutputFile(QProcess::nullDevice());
      interruption::prepareWorkerProcess(*worker.process);
      const QString resultFile = work.filePath(QString("row%1.tsv").arg(p.row));
      // w and the file name are captured by value, because this call of launch is over long before
      // the process ends.
      QObject::connect(worker.process.get(), &QProcess::finished, [&, w, resultFile](int code, QProcess::ExitStatus) {
        Worker& done = workers[w];
        const RowPlan& finished = plans_[done.plan];
        // The results file is read first: an outcome the worker wrote itself stands, whatever its
        // exit code. Only a row still marked "not run" is judged by how the process ended.
        readResultLines(resultFile, results_);
        RowResult& r = results_[finished.row];
        if (r.result == "not run") {
          r.result = stopped_ ? "stopped" : "Error!";
          r.why = "the worker process ended with code " + QString::number(code);
          r.expected = int(finished.deliverables.size());
        }
        // Counted down before the next launch counts up, so running reaches 0 only when this slot
        // found nothing more to do and the other slots are finished too.
        --running;
        launch(w);
        if (running == 0) loop.quit();
      });
      ++running;
      // The worker is this same command, limited to one row and pointed at its own home. It gets
      // the full list, not an extract, so row numbers mean the same in both and it finds the same
      // collisions.
      worker.process->start(cl_.executable,
                            {"batch", listFile, "--rows", QString::number(p.row), "--results", resultFile, "--home",
                             homes[int(w)], "--time-scale", QString::number(cl_.timeScale)});
    };
    for (std::size_t w = 0; w < workers.size(); ++w) launch(w);
    // Asks the running workers to end instead of killing them, which gives each the chance to stop
    // its row and write its results. Slots whose process is already over are passed by.
    stopWorkers = [&] {
      for (Worker& w : workers)
        if (w.process && w.process->state() != QProcess::NotRunning) w.process->terminate();
    };
    // With nothing started, no handler would ever quit the loop.
    if (running > 0) loop.exec();
    // The function refers to the local workers, so it must not outlast this method.
    stopWorkers = nullptr;
    return true;
  }

  // Set from the signal callback. It keeps further rows from being launched, and makes a worker
  // that ended without results read as "stopped" and not as an error.
  bool stopped_ = false;
  bool worker_ = false;  // a process of --jobs: its parent tells the batch as a whole
  // Set only while inWorkers waits for its processes, so it has to be tested before it is called.
  std::function<void()> stopWorkers;

 private:
  CommandLine& cl_;
  Session& session_;
  const BatchListData& list_;
  QVector<RowPlan>& plans_;
  QMap<int, RowResult>& results_;
};

// Works in steps whose order matters: read the options, read the list, refuse paths in the working
// folders, start the session, plan the rows, sort out collisions and finished rows, master the
// rest, report. A worker of --jobs goes through the same steps with --rows and --results given.
int runBatch(CommandLine& cl) {
  QStringList args = cl.args;
  // Taken out before the options are read, so that a list file named like an option is still taken
  // for a file.
  const QStringList operands = takeOperandsAfterEnd(args);
  bool missing = false;
  const QString shard = takeOption(args, "--shard", &missing);
  // The comma expression writes the message and then gives 2 as the return value; the returns
  // below use it the same way.
  if (missing) return err() << "batch: --shard needs I/N\n", 2;
  const QString jobsText = takeOption(args, "--jobs", &missing);
  if (missing) return err() << "batch: --jobs needs a number\n", 2;
  // The rows of a worker of --jobs. Internal: the parent passes them.
  const QString rowsText = takeOption(args, "--rows", &missing);
  if (missing) return err() << "batch: --rows needs row numbers\n", 2;
  // Where the share's results go; a worker's parent reads them from there too.
  const QString resultFile = takeOption(args, "--results", &missing);
  if (missing) return err() << "batch: --results needs a file\n", 2;
  // Checked before any work, so that a long batch does not find out at its end that its results
  // have nowhere to go.
  if (const QString why = resultFile.isEmpty() ? QString() : resultsFileProblem(resultFile); !why.isEmpty())
    return err() << "batch: --results " << resultFile << ": " << why << "\n", 2;
  const bool dryRun = takeFlag(args, "--dry-run");
  for (const QString& a : args)
    if (a.startsWith("--")) return err() << "batch: unknown option " << a << " (sonvarra batch --help)\n", 2;
  args << operands;
  if (args.size() != 1)
    return err() << "usage: sonvarra batch LIST.lst [--shard I/N] [--jobs J] [--results FILE] [--dry-run]\n", 2;
  // These defaults select everything, as every row number modulo 1 is 0.
  int shardIndex = 0, shardCount = 1;
  if (!shard.isEmpty() && !parseShard(shard, &shardIndex, &shardCount))
    return err() << "batch: --shard takes I/N with 0 <= I < N, not \"" << shard << "\"\n", 2;
  bool ok = true;
  const int jobs = jobsText.isEmpty() ? 1 : jobsText.toInt(&ok);
  if (!ok || jobs < 1) return err() << "batch: --jobs takes a number of at least 1, not \"" << jobsText << "\"\n", 2;

  const QString listFile = QFileInfo(args.front()).absoluteFilePath();
  ScriptedDialogs dialogs;
  Session session(&dialogs, cl.timeScale);
  QString why;
  // The list is read before the program folder is touched: a damaged one costs nothing.
  {
    BatchList& probe = session.batchList;
    if (!QFileInfo(listFile).isFile()) return err() << "batch: " << args.front() << ": no such file\n", 1;
    if (!probe.readFile(listFile, &why)) return err() << "batch: the list was refused: " << why << "\n", 1;
  }
  // A copy, because the run in this process later replaces the batch list's data with the rows
  // still to do.
  const BatchListData list = session.batchList.data();
  // Empty means no restriction, not no rows.
  QList<int> onlyRows;
  if (!rowsText.isEmpty() && !parseRows(rowsText, int(list.rows.size()), &onlyRows))
    return err() << "batch: --rows takes row numbers and ranges of the list (1 to " << list.rows.size() << "), not \""
                 << rowsText << "\"\n",
           2;
  // Every row counts, selected or not: the start-up's clean-up would delete its files all the same.
  QVector<std::pair<QString, QString>> places;
  for (int r = 1; r <= list.rows.size(); ++r) {
    const QString row = "row " + QString::number(r) + ": ";
    // Columns 6 and 7 of a list row hold the paths of the Source and the Reference.
    places.append({row + "the Source", list.rows[r - 1][6]});
    places.append({row + "the Reference", list.rows[r - 1][7]});
  }
  if (refusedInWorkingFolders(cl, "batch", places)) return err() << "batch: nothing was mastered\n", 1;
  session.start(cl.home, cl.executable);

  // Every row's files are planned, also those of other shards, so that every shard refuses the
  // same rows when two would write over each other.
  QVector<RowPlan> plans;
  QVector<BatchRowFiles> files;
  for (int r = 1; r <= list.rows.size(); ++r) {
    const BatchRowTexts& t = list.rows[r - 1];
    RowPlan p;
    p.row = r;
    p.source = t[6];
    p.reference = t[7];
    // The lookup in the next line takes no path, so the Source has to be set as the current file
    // first.
    session.analyser.currentAudioFile = p.source;
    p.audio = session.slotCommands.FindAudioFileFor();
    p.deliverables = MasterNames::planned(p.audio, p.reference, QFileInfo(p.audio).absolutePath(),
                                          session.masteringOptions, &session.lufs);
    files.append({r, p.audio, analyzerFileFor(p.audio), p.deliverables});
    // Comes after the row's files were recorded for the collision check. --shard 1/3 keeps rows 1,
    // 4 and 7 of seven; --shard 0/3 keeps 3 and 6.
    if (r % shardCount != shardIndex || (!onlyRows.isEmpty() && !onlyRows.contains(r))) continue;
    p.done = upToDate(p);
    plans << p;
  }
  QMap<int, QString> collisions;
  // One reason is kept for each row; if a row collides more than once, the last one stands.
  for (const BatchCollision& c : batchCollisions(files)) collisions[c.row] = c.why;
  QMap<int, RowResult> results;
  QVector<int> todo;
  for (int i = 0; i < plans.size(); ++i) {
    RowResult& r = results[plans[i].row];
    r.expected = int(plans[i].deliverables.size());
    if (collisions.contains(plans[i].row)) {
      r.result = "Error!";
      r.why = collisions[plans[i].row];
      err() << "batch: row " << plans[i].row << " " << fileName(plans[i].source) << ": Error! " << printableText(r.why)
            << "\n";
    } else if (plans[i].done) {
      r.result = "done before";
      // A skipped row counts as complete, so the summary shows 3/3 and not 0/3 for it.
      r.made = r.expected;
      err() << "batch: row " << plans[i].row << " " << fileName(plans[i].source)
            << ": skipped, its deliverables are newer than its audio file and Reference\n";
    } else {
      todo << i;
    }
  }
  // A worker prints no heading of its own, since its parent has already described the batch.
  if (rowsText.isEmpty())
    err() << "batch: " << fileName(listFile) << ": " << list.rows.size() << " rows, " << plans.size() << " selected"
          << (shard.isEmpty() ? QString() : " by shard " + shard) << ", " << todo.size() << " to master"
          << (jobs > 1 ? ", " + QString::number(jobs) + " at once" : QString()) << "\n";
  err().flush();

  // The common way out once the rows are planned: it resets both working folders while the session
  // still knows them, closes the session and passes the exit code through.
  auto finish = [&](int rc) {
    ResetWorkFolder(session.folder().temp(), session.clock);
    ResetWorkFolder(session.folder().convert(), session.clock);
    session.close();
    out().flush();
    err().flush();
    return rc;
  };
  // Needs the plans and collisions, so it stands here and not with the option checks. Rows that
  // collided or are already done keep the result given above.
  if (dryRun) {
    for (RowPlan& p : plans)
      if (!p.done && !collisions.contains(p.row)) results[p.row].result = "to master";
    printSummary(plans, results);
    return finish(0);
  }

  BatchRun run(cl, session, list, plans, results);
  // Having --rows is what marks this process as a worker; its progress lines then leave out the
  // count, which would read (1/1) for every row.
  run.worker_ = !rowsText.isEmpty();
  std::optional<StopOnSignal> stopper;
  // stopped_ is set before the workers are told to end, so that a worker finishing at once does
  // not cause another row to be launched.
  stopper.emplace([&](int sig) {
    err() << "batch: stopped by signal " << sig << "\n";
    run.stopped_ = true;
    if (run.stopWorkers) run.stopWorkers();
    session.userStop();
  });
  // A single row is mastered in this process whatever --jobs says, which spares a copy of the
  // program folder.
  if (jobs > 1 && todo.size() > 1) {
    if (!run.inWorkers(todo, jobs, listFile)) return finish(1);
  } else if (!todo.isEmpty()) {
    run.inProcess(todo);
  }
  // Has to be read before the reset, which destroys the object holding it.
  const int sig = stopper->caught();
  stopper.reset();
  for (int i : todo) {
    RowResult& r = results[plans[i].row];
    // Rows the stop kept from starting are told apart from rows that failed.
    if (r.result == "not run" && sig) r.result = "stopped";
  }
  // Written also after failures or a stop, so the file covers each selected row. If it cannot be
  // written, that is said on stderr and the exit status still follows the rows.
  if (!resultFile.isEmpty() && !replaceFileContents(resultFile, resultsFileBytes(plans, results), &why))
    err() << "batch: the results could not be written: " << why << "\n";
  printSummary(plans, results);
  QStringList failed;
  for (const RowPlan& p : plans) {
    const RowResult& r = results.value(p.row);
    if (!r.good())
      failed << "row " + QString::number(p.row) + " " + fileName(p.source) + ": " + r.result +
                    (r.why.isEmpty() ? QString() : " - " + printableText(r.why));
  }
  if (!failed.isEmpty()) {
    err() << "batch: " << failed.size() << " of " << plans.size() << " rows failed:\n";
    for (const QString& f : failed) err() << "  " << f << "\n";
  }
  // The shell's convention for a process ended by a signal: SIGINT, number 2, gives 130 and
  // SIGTERM, number 15, gives 143. It takes precedence over the count of failed rows.
  if (sig) return finish(128 + sig);
  return finish(failed.isEmpty() ? 0 : 1);
}

// Registers the command while this constant is initialised. The text leaves out --rows, which is
// only passed from a parent to its workers.
const bool registered = registerCommand(
    {"batch", "batch LIST.lst [--shard I/N] [--jobs J] [--results FILE] [--dry-run]",
     "Masters every row of a batch master list file (.lst, as \"Save List\" on the Batch Master page writes it),\n"
     "headless, with the same batch driver and mastering run as the window: each row's Source against its own\n"
     "Reference, the deliverables the mastering options ask for written into the folder of the row's audio file.\n"
     "A row that cannot be mastered (a missing file, a Source that is not audio, a deliverable or analyzer file\n"
     "that an earlier row of the list writes too) is marked Error! and the batch goes on; a list naming a file\n"
     "inside the program folder's Temp or Convert is refused whole. A progress line per row goes to stderr;\n"
     "the summary table (row, audio file, Reference, result, deliverables, seconds) to stdout.\n"
     "  --shard I/N  only the rows whose number modulo N is I (0 <= I < N): N machines split one list with no\n"
     "               coordination (see docs/cluster.md)\n"
     "  --jobs J     master J rows at once, each in its own process on its own copy of the program folder\n"
     "  --results FILE  also write the summary as a results file (tab-separated: row, audio, Reference,\n"
     "               result, deliverables, seconds, why) that `sonvarra results` gathers with those of the other\n"
     "               shards; only a new file or an earlier results file is replaced\n"
     "  --dry-run    print which rows would be mastered and which are done, and master nothing\n"
     "An option's value may not be empty: --shard \"$INDEX/4\" with INDEX unset, or --jobs \"\", is refused\n"
     "rather than taken for the whole list. \"--\" ends the options, so that LIST.lst may start with \"-\".\n"
     "Resumable: a row whose deliverables all exist and are newer than its audio file and its Reference is\n"
     "skipped as \"done before\", so a rerun after a crash or a stop redoes only what is missing.\n"
     "Exit 0 when every selected row has all its deliverables, 1 with the failed rows listed otherwise; SIGINT\n"
     "or SIGTERM stops the batch as the Stop button does and exits non-zero.\n",
     false, runBatch});

}  // namespace
}  // namespace qelm
