#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "app/mastering_fixture.h"
#include "core/atomic_file.h"
#include "formats/batch_list_file.h"
#include "formats/batch_results_file.h"
#include "support/audio_tools.h"

using namespace qelm;

namespace {

// A program folder, three short tracks, a Reference analysis, and list files over them.
struct BatchFolders {
  QTemporaryDir dir;
  QString home, reference;
  BatchFolders() {
    home = dir.filePath("home");
    EXPECT_TRUE(test::makeProgramFolder(home).isEmpty());
    QDir().mkpath(dir.filePath("refs"));
    const QString refWav = dir.filePath("refs/Rock.wav");
    EXPECT_TRUE(test::writeTrack(refWav, 2, 9, 0.3));
    QString out;
    EXPECT_EQ(run({"analyze", refWav}, &out), 0) << out.toStdString();
    reference = dir.filePath("refs/Rock.qlz");
  }
  int run(QStringList args, QString* output) {
    args << "--home" << home;
    return test::runProgram(test::sonvarraBinary(), args, output);
  }
  // Rows of tracks in `folder`; a row whose Reference is "missing" names a file that is not there.
  QString list(const QString& folder, const QStringList& references) {
    QDir().mkpath(dir.filePath(folder));
    BatchListData d;
    for (int r = 1; r <= references.size(); ++r) {
      const QString song = dir.filePath(folder + QString("/song %1.wav").arg(r));
      if (!QFileInfo::exists(song)) {
        EXPECT_TRUE(test::writeTrack(song, 2, unsigned(r), 1.0));
      }
      const QString ref = references[r - 1] == "missing" ? dir.filePath("refs/Missing.qlz") : reference;
      d.rows << BatchRowTexts{QString::number(r),
                              "Ok",
                              "Waiting",
                              QFileInfo(song).fileName(),
                              QFileInfo(ref).fileName(),
                              QFileInfo(song).fileName(),
                              song,
                              ref,
                              song};
    }
    const QString path = dir.filePath(folder + "/list.lst");
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(batchListBytes(d));
    return path;
  }
};

// The summary's result for each row: row number -> result.
QMap<int, QString> resultsOf(const QString& output) {
  QMap<int, QString> out;
  static const QRegularExpression line(
      "^(\\d+) .*\\s(mastered|done before|Error!|incomplete|stopped|not run|to master)\\s+\\d+/\\d+\\s+[0-9.]+$",
      QRegularExpression::MultilineOption);
  for (auto it = line.globalMatch(output); it.hasNext();) {
    const auto m = it.next();
    out[m.captured(1).toInt()] = m.captured(2);
  }
  return out;
}

QMap<QString, QByteArray> deliverablesIn(const QString& folder) {
  QMap<QString, QByteArray> out;
  for (const QString& f : test::filesIn(folder))
    if (f.contains("_Master")) out[f] = test::fileHash(folder + "/" + f);
  return out;
}

}  // namespace

// Rows 1 and 3 are mastered and row 2, whose Reference is missing, is "Error!" (exit 1); a rerun
// skips the mastered rows. The same list split in two shards, each run in two worker processes,
// masters every row exactly once and delivers the same files.
TEST(BatchCommand, ErrorRowResumeShardsAndJobs) {
  BatchFolders f;
  const QString listA = f.list("a", {"Rock", "missing", "Rock"});
  QString out;
  EXPECT_EQ(f.run({"batch", listA}, &out), 1) << out.toStdString();
  EXPECT_EQ(resultsOf(out), (QMap<int, QString>{{1, "mastered"}, {2, "Error!"}, {3, "mastered"}})) << out.toStdString();
  EXPECT_TRUE(out.contains("row 2 song 2.wav: Error! - the Reference " + f.dir.filePath("refs/Missing.qlz") +
                           " does not exist"))
      << out.toStdString();
  // Each row's start is told once, also when the driver looks the earlier rows up again.
  EXPECT_EQ(out.count("batch: row 1 (1/3) song 1.wav against Rock.qlz"), 1) << out.toStdString();
  EXPECT_EQ(out.count("batch: row 3 (3/3) song 3.wav against Rock.qlz"), 1) << out.toStdString();
  const QMap<QString, QByteArray> delivered = deliverablesIn(f.dir.filePath("a"));
  EXPECT_EQ(delivered.size(), 8) << QStringList(delivered.keys()).join(", ").toStdString();

  EXPECT_EQ(f.run({"batch", listA}, &out), 1);
  EXPECT_EQ(resultsOf(out), (QMap<int, QString>{{1, "done before"}, {2, "Error!"}, {3, "done before"}}))
      << out.toStdString();
  EXPECT_EQ(deliverablesIn(f.dir.filePath("a")), delivered);

  // The same tracks in another folder: they are generated from the same seeds.
  const QString listB = f.list("b", {"Rock", "missing", "Rock"});
  QMap<int, QString> all;
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(f.run({"batch", listB, "--shard", QString("%1/2").arg(i), "--jobs", "2", "--results",
                     f.dir.filePath(QString("b/shard-%1.tsv").arg(i))},
                    &out),
              i == 0 ? 1 : 0)
        << out.toStdString();
    const QMap<int, QString> shard = resultsOf(out);
    for (auto it = shard.begin(); it != shard.end(); ++it) {
      EXPECT_FALSE(all.contains(it.key())) << "row " << it.key() << " in two shards";
      all.insert(it.key(), it.value());
    }
  }
  EXPECT_EQ(all, (QMap<int, QString>{{1, "mastered"}, {2, "Error!"}, {3, "mastered"}}));
  // The shards' results files in one table, the failed row first.
  ASSERT_EQ(f.run({"results", listB, f.dir.filePath("b")}, &out), 1) << out.toStdString();
  EXPECT_TRUE(
      out.contains(QRegularExpression("^2\\s+song 2.wav\\s+Missing.qlz\\s+Error!\\s+0/5\\s+0.0\\s+the Reference "
                                      "\\S+Missing.qlz does not exist\\n1\\s+song 1.wav\\s+Rock.qlz\\s+"
                                      "mastered\\s+5/5\\s+[0-9.]+\\s*\\n3\\s+song 3.wav\\s+Rock.qlz\\s+mastered\\s+5/5",
                                      QRegularExpression::MultilineOption)))
      << out.toStdString();
  EXPECT_EQ(deliverablesIn(f.dir.filePath("b")).keys(), delivered.keys());
  const QMap<QString, QByteArray> deliveredB = deliverablesIn(f.dir.filePath("b"));
  for (const QString& name : delivered.keys()) {
    if (name.endsWith(".wav")) {
      EXPECT_EQ(deliveredB[name], delivered[name]) << name.toStdString();
    }
  }
  EXPECT_TRUE(test::filesUnder(f.home + "/Temp").isEmpty());
}

// Rows that would write over each other: the same track against two References of one name, and
// y.wav and y.flac (one analyzer file, the same deliverables). The later row of each pair is
// "Error!" naming the earlier one, before anything is mastered, also with two workers.
TEST(BatchCommand, RowsThatWouldWriteOverEachOtherAreRefused) {
  BatchFolders f;
  QDir().mkpath(f.dir.filePath("other"));
  ASSERT_TRUE(QFile::copy(f.reference, f.dir.filePath("other/Rock.qlz")));
  QDir().mkpath(f.dir.filePath("c"));
  const QString song = f.dir.filePath("c/song.wav"), y = f.dir.filePath("c/y.wav"), yFlac = f.dir.filePath("c/y.flac");
  ASSERT_TRUE(test::writeTrack(song, 2, 1, 1.0));
  ASSERT_TRUE(test::writeTrack(y, 2, 2, 1.0));
  ASSERT_TRUE(test::encodeWith(y, yFlac));
  const struct {
    QString audio, reference;
  } rows[] = {{song, f.reference}, {song, f.dir.filePath("other/Rock.qlz")}, {y, f.reference}, {yFlac, f.reference}};
  BatchListData d;
  int r = 0;
  for (const auto& row : rows) {
    const QString name = QFileInfo(row.audio).fileName();
    d.rows << BatchRowTexts{QString::number(++r), "Ok",     "Waiting", name, "Rock.qlz", name, row.audio,
                            row.reference,        row.audio};
  }
  const QString list = f.dir.filePath("c/list.lst");
  QFile file(list);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(batchListBytes(d));
  file.close();
  QString out;
  EXPECT_EQ(f.run({"batch", list, "--jobs", "2"}, &out), 1) << out.toStdString();
  EXPECT_EQ(resultsOf(out), (QMap<int, QString>{{1, "mastered"}, {2, "Error!"}, {3, "mastered"}, {4, "Error!"}}))
      << out.toStdString();
  EXPECT_TRUE(
      out.contains(QRegularExpression("row 2 song.wav: Error! it would write \\S+song_Rock_Master\\S*, which "
                                      "row 1 writes too")))
      << out.toStdString();
  EXPECT_TRUE(out.contains("row 4 y.flac: Error! it would write")) << out.toStdString();
  EXPECT_FALSE(out.contains("batch: row 2 (")) << "row 2 was started";
  // y.flac's analysis never replaced y.wav's.
  EXPECT_TRUE(QFile::exists(f.dir.filePath("c/y.qlz")));
  EXPECT_FALSE(QFile::exists(f.dir.filePath("c/y.flac.qlz")));
}

// A damaged Reference makes its row "Error!" with the reader's own reason, not only "could not be
// loaded".
TEST(BatchCommand, ADamagedReferenceSaysWhatIsWrongWithIt) {
  BatchFolders f;
  const QString damaged = f.dir.filePath("refs/Damaged.qlz");
  {
    QFile in(f.reference), out(damaged);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly) && out.open(QIODevice::WriteOnly));
    out.write(in.read(in.size() / 3));  // cut in the middle of its tables
  }
  QDir().mkpath(f.dir.filePath("d"));
  const QString song = f.dir.filePath("d/song.wav"), list = f.dir.filePath("d/list.lst");
  ASSERT_TRUE(test::writeTrack(song, 2, 1, 1.0));
  BatchListData d;
  d.rows << BatchRowTexts{"1", "Ok", "Waiting", "song.wav", "Damaged.qlz", "song.wav", song, damaged, song};
  {
    QFile l(list);
    ASSERT_TRUE(l.open(QIODevice::WriteOnly));
    l.write(batchListBytes(d));
  }
  QString out;
  EXPECT_EQ(f.run({"batch", list}, &out), 1) << out.toStdString();
  EXPECT_EQ(resultsOf(out), (QMap<int, QString>{{1, "Error!"}})) << out.toStdString();
  EXPECT_TRUE(out.contains("the Reference " + damaged + " could not be loaded: QELM Analyzer")) << out.toStdString();
}

// What a row counts is what it wrote: a folder standing where its MP3 would go leaves it
// incomplete at 4 of 5. The names a list brings are shown with their control characters escaped
// (the list reader refuses C0 bytes; DEL and the C1 controls, such as U+009B, a terminal's CSI,
// are names it takes).
TEST(BatchCommand, ARowCountsWhatItWroteAndAListsNamesAreEscaped) {
  BatchFolders f;
  QDir().mkpath(f.dir.filePath("e"));
  const QString odd = f.dir.filePath(QString("e/song") + QChar(0x9b) + "2J" + QChar(0x7f) + ".wav"),
                plain = f.dir.filePath("e/plain.wav");
  ASSERT_TRUE(test::writeTrack(odd, 2, 1, 1.0));
  ASSERT_TRUE(test::writeTrack(plain, 2, 2, 1.0));
  ASSERT_TRUE(QDir().mkpath(f.dir.filePath("e/plain_Rock_Master.mp3")));
  BatchListData d;
  d.rows << BatchRowTexts{"1", "Ok", "Waiting", "odd", "Rock.qlz", "odd", odd, f.reference, odd}
         << BatchRowTexts{"2", "Ok", "Waiting", "plain.wav", "Rock.qlz", "plain.wav", plain, f.reference, plain};
  const QString list = f.dir.filePath("e/list.lst");
  {
    QFile l(list);
    ASSERT_TRUE(l.open(QIODevice::WriteOnly));
    l.write(batchListBytes(d));
  }
  QString out;
  f.run({"batch", list}, &out);
  EXPECT_EQ(resultsOf(out), (QMap<int, QString>{{1, "mastered"}, {2, "incomplete"}})) << out.toStdString();
  EXPECT_TRUE(out.contains(QRegularExpression("batch: row 2 incomplete .* 4/5 deliverables"))) << out.toStdString();
  EXPECT_FALSE(out.contains(QChar(0x9b)) || out.contains(QChar(0x7f))) << "a control character reached the output";
  EXPECT_TRUE(out.contains("song\\x9b2J\\x7f.wav")) << out.toStdString();
}

// With the streaming-loudness files on, they belong to a row's deliverables: a rerun masters again
// the row that lost one, and skips the row that has them all.
TEST(BatchCommand, ResumeCountsTheStreamingFiles) {
  BatchFolders f;
  const QString script = f.dir.filePath("options.txt");
  ASSERT_TRUE(replaceFileContents(script, "set QELMlufsON 1\nclick Button42\n"));
  QString out;
  ASSERT_EQ(f.run({"automate", script}, &out), 0) << out.toStdString();
  const QString list = f.list("s", {"Rock", "Rock"});
  ASSERT_EQ(f.run({"batch", list}, &out), 0) << out.toStdString();
  EXPECT_EQ(resultsOf(out), (QMap<int, QString>{{1, "mastered"}, {2, "mastered"}})) << out.toStdString();
  const QStringList streaming = QDir(f.dir.filePath("s")).entryList({"song 2*LUFS*"}, QDir::Files);
  ASSERT_EQ(streaming.size(), 4) << test::filesIn(f.dir.filePath("s")).join(' ').toStdString();
  EXPECT_TRUE(out.contains(QRegularExpression("\\s9/9\\s"))) << "MP3, 3 WAVs, document, 4 streaming files";
  ASSERT_TRUE(QFile::remove(f.dir.filePath("s/" + streaming.first())));
  ASSERT_EQ(f.run({"batch", list}, &out), 0) << out.toStdString();
  EXPECT_EQ(resultsOf(out), (QMap<int, QString>{{1, "done before"}, {2, "mastered"}})) << out.toStdString();
  EXPECT_TRUE(QFileInfo::exists(f.dir.filePath("s/" + streaming.first())));
}

// The shard command lines of docs/cluster.md, run for I = 0..N-1, take every row of the list
// exactly once.
TEST(BatchCommand, ShardsCoverTheListOnce) {
  BatchFolders f;
  const QString list = f.list("c", QStringList(7, "Rock"));
  QMap<int, int> seen;
  for (int i = 0; i < 3; ++i) {
    QString out;
    ASSERT_EQ(f.run({"batch", list, "--shard", QString("%1/3").arg(i), "--dry-run"}, &out), 0) << out.toStdString();
    const QMap<int, QString> rows = resultsOf(out);
    for (int r : rows.keys()) {
      EXPECT_EQ(r % 3, i);
      EXPECT_EQ(rows[r], "to master");
      ++seen[r];
    }
  }
  EXPECT_EQ(seen, (QMap<int, int>{{1, 1}, {2, 1}, {3, 1}, {4, 1}, {5, 1}, {6, 1}, {7, 1}}));
}

// A damaged list or bad options change nothing and say what is wrong.
TEST(BatchCommand, RefusesDamagedListsAndBadOptions) {
  BatchFolders f;
  const QString list = f.list("d", {"Rock"});
  QFile file(list);
  ASSERT_TRUE(file.open(QIODevice::Append));
  file.write("a line after the end\r\n");
  file.close();
  QString out;
  EXPECT_EQ(f.run({"batch", list}, &out), 1);
  EXPECT_TRUE(out.contains(list + ", line 22: text after \"END!\"")) << out.toStdString();
  EXPECT_EQ(test::filesIn(f.dir.filePath("d")), (QStringList{"list.lst", "song 1.wav"}));
}

// Options with values a script can get wrong: an empty value (an unset variable) is refused rather
// than taken for the whole list, and the workers' own options select only rows that exist and
// replace no file but their own results.
TEST(BatchCommand, RefusesOptionValuesThatWouldMasterTheWrongRowsOrReplaceAFile) {
  BatchFolders f;
  const QString list = f.list("o", {"Rock", "Rock"});
  const QString notes = f.dir.filePath("o/notes.txt"), earlier = f.dir.filePath("o/earlier.txt");
  ASSERT_TRUE(replaceFileContents(notes, "keep me\n"));
  ASSERT_TRUE(replaceFileContents(
      earlier, QByteArray(kBatchResultsHeader) + "\n2\tsong 2.wav\tRock.qlz\tmastered\t5/5\t12.50\t\n"));
  struct Case {
    QStringList options;
    int exit;
    const char* says;
    QList<int> rows;  // the rows of the summary: none after a refusal
  };
  const Case cases[] = {
      {{"--shard", ""}, 2, "--shard needs I/N", {}},
      {{"--shard="}, 2, "--shard needs I/N", {}},
      {{"--shard", "2/2"}, 2, "--shard takes I/N", {}},
      {{"--jobs", ""}, 2, "--jobs needs a number", {}},
      {{"--jobs", "0"}, 2, "--jobs takes a number of at least 1", {}},
      {{"--home", ""}, 2, "--home needs a folder", {}},
      {{"--rows", ""}, 2, "--rows needs row numbers", {}},
      {{"--rows", "abc"}, 2, "--rows takes row numbers and ranges of the list (1 to 2), not \"abc\"", {}},
      {{"--rows", "0"}, 2, "not \"0\"", {}},
      {{"--rows", "1,3"}, 2, "not \"1,3\"", {}},
      {{"--rows", "2-1"}, 2, "not \"2-1\"", {}},
      {{"--rows", "1,,2"}, 2, "not \"1,,2\"", {}},
      {{"--results", ""}, 2, "--results needs a file", {}},
      {{"--results", notes}, 2, "is not a results file of a batch; it is not replaced", {}},
      {{"--results", list}, 2, "is not a results file of a batch; it is not replaced", {}},
      {{"--results", f.dir.filePath("o")}, 2, "is not a file", {}},
      {{"--results", f.dir.filePath("gone/row1.txt")}, 2, "its folder does not exist", {}},
      {{"--rows", "1-2", "--results", earlier}, 0, "to master", {1, 2}},
      {{"--rows", "2", "--results", f.dir.filePath("o/new.txt")}, 0, "to master", {2}},
      {{"--shard", "1/2"}, 0, "to master", {1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.options.join(' ').toStdString());
    QString out;
    EXPECT_EQ(f.run(QStringList{"batch", list, "--dry-run"} + c.options, &out), c.exit) << out.toStdString();
    EXPECT_TRUE(out.contains(c.says)) << out.toStdString();
    EXPECT_EQ(resultsOf(out).keys(), c.rows);
  }
  QFile kept(notes);
  ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
  EXPECT_EQ(kept.readAll(), "keep me\n");
  EXPECT_EQ(test::filesIn(f.dir.filePath("o")),
            (QStringList{"earlier.txt", "list.lst", "notes.txt", "song 1.wav", "song 2.wav"}));
}
