// Nothing the user has is lost: full disks, outputs that would replace inputs, runs sharing a program
// folder, interrupted runs. Each case runs the sonvarra executable as a user would.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <QDirIterator>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QThread>
#include <QTimer>

#include "app/command_fixture.h"
#include "app/mastering_fixture.h"
#include "app/session.h"
#include "core/interruption.h"
#include "core/program_folder.h"
#include "formats/batch_list_file.h"
#include "support/small_disk.h"

namespace qelm::test {
namespace {

QByteArray contents(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

void put(const QString& path, const QByteArray& bytes) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  ASSERT_EQ(f.write(bytes), bytes.size());
}

// Every file under the folder with its contents, hidden files too.
QMap<QString, QByteArray> snapshot(const QString& folder) {
  QMap<QString, QByteArray> files;
  QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString path = it.next();
    files.insert(QDir(folder).relativeFilePath(path), contents(path));
  }
  return files;
}

// The names under the folder (recursively) that hold ".part" - the checked write path's temporaries.
QStringList temporaries(const QString& folder) {
  QStringList found;
  QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString path = it.next();
    if (QFileInfo(path).fileName().contains(".part")) found << path;
  }
  return found;
}

double seconds(const QString& path) {
  const AudioInfo a = audioInfo(path);
  return a.frames > 0 && a.rate > 0 ? double(a.frames) / a.rate : -1;
}

// The program folder's sox converter replaced by one that converts, then holds when its command
// line names `word` until the test lets it go: a run is caught at a known point of its work,
// however fast the machine is.
class HeldConverter {
 public:
  HeldConverter(const QString& home, const QString& word)
      : converter_(home + "/Bin/Sox/QELMsox"), held_(home + "/held"), released_(home + "/released") {
    if (!QFileInfo::exists(converter_ + ".real")) QFile::rename(converter_, converter_ + ".real");
    QFile::remove(held_);
    QFile::remove(released_);
    put(converter_, QString("#!/bin/sh\n"
                            "\"$0.real\" \"$@\"\n"
                            "rc=$?\n"
                            "case \" $* \" in *%1*)\n"
                            "  touch \"%2\"\n"
                            "  while [ ! -e \"%3\" ]; do sleep 0.02; done ;;\n"
                            "esac\n"
                            "exit $rc\n")
                        .arg(word, held_, released_)
                        .toUtf8());
    QFile::setPermissions(converter_, QFile::permissions(converter_ + ".real"));
  }
  ~HeldConverter() {
    release();
    QFile::remove(converter_);
    QFile::rename(converter_ + ".real", converter_);
  }
  // True once a conversion naming the word is done and held (a bound of two minutes, for a run
  // that never gets there).
  bool waitUntilHeld() const {
    return waitUntil([this] { return QFileInfo::exists(held_); }, 120000, false);
  }
  void release() const { put(released_, "go"); }

 private:
  QString converter_, held_, released_;
};

class NothingLost : public CommandFolders {
 protected:
  // Running working folders hold no file once every run has ended.
  void expectWorkingFoldersEmpty() {
    for (const char* work : {"Temp", "Convert"})
      EXPECT_TRUE(QDir(home + "/" + work).isEmpty())
          << work << ": "
          << QDir(home + "/" + work).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).join(", ").toStdString();
  }
};

TEST_F(NothingLost, FullDiskKeepsEveryEarlierFile) {
  SmallDisk disk(dir.path() + "/disk", 16 * 1024 * 1024);
  if (!disk.mounted()) GTEST_SKIP() << disk.why().toStdString();
  const QString d = disk.path();
  tone("song.flac", -20.3, 4);
  ASSERT_TRUE(writeWav(d + "/song.wav", sine(1000, 0.25, 4)));
  tone("long.wav", -12, 12);

  // The good files first, while there is room.
  struct Step {
    QStringList args;
  };
  const QString saveFullData = music + "/fulldata.txt";
  put(saveFullData, QString("answer save \"%1/state.qfd\"\nclick \"Save Full Data (Source and Reference Loaded)\"\n"
                            "print-messages\n")
                        .arg(d)
                        .toUtf8());
  const QList<Step> steps = {
      {{"analyze", d + "/song.wav"}},
      {{"automate", saveFullData}},
      {{"convert", "song.flac", "-o", d + "/out.wav"}},
      {{"convert", "long.wav", "--mp3", "-o", d + "/out.mp3"}},
      {{"loudness", "song.flac", "--write", "--out", d + "/lufs"}},
  };
  QString output;
  for (const Step& s : steps)
    ASSERT_EQ(run(s.args, &output), 0) << s.args.join(' ').toStdString() << output.toStdString();
  const QMap<QString, QByteArray> before = snapshot(d);
  ASSERT_EQ(before.size(), 9) << QStringList(before.keys()).join(", ").toStdString();

  // Then the same with the disk full: some room, as for a file cut short, and none at all.
  for (const qint64 leave : {qint64(16 * 1024), qint64(0)}) {
    SCOPED_TRACE(leave);
    ASSERT_TRUE(disk.fill(leave));
    for (const Step& s : steps) {
      SCOPED_TRACE(s.args.join(' ').toStdString());
      const int rc = run(s.args, &output);
      if (s.args.front() == "automate") {
        EXPECT_TRUE(output.contains("could not be written: No space left on device")) << output.toStdString();
      } else {
        EXPECT_EQ(rc, 1) << output.toStdString();
        // The device's own words, or what the check of a converter's output found.
        bool said = false;
        for (const char* why : {"No space left on device", " s of the ", "ends inside", "holds no"})
          said = said || output.contains(why);
        EXPECT_TRUE(said) << output.toStdString();
      }
      EXPECT_FALSE(output.startsWith("written: ") || output.contains("\nwritten: ")) << output.toStdString();
      QMap<QString, QByteArray> after = snapshot(d);
      after.remove(".filler");
      EXPECT_EQ(after.keys(), before.keys());
      for (auto it = before.begin(); it != before.end(); ++it)
        EXPECT_TRUE(after.value(it.key()) == it.value()) << it.key().toStdString() << " changed";
    }
    disk.unfill();
  }
  expectWorkingFoldersEmpty();
}

TEST_F(NothingLost, SavedOptionsSurviveAFullDisk) {
  SmallDisk disk(dir.path() + "/disk", 8 * 1024 * 1024);
  if (!disk.mounted()) GTEST_SKIP() << disk.why().toStdString();
  const QString diskHome = disk.path() + "/home";
  const QString script = music + "/options.txt";
  auto saveWith = [&](const char* value) {
    put(script, QString("set AutoLowerGain %1\nclick Button42\nprint-messages\n").arg(value).toUtf8());
    QString output;
    runProgram(sonvarraBinary(), {"automate", script, "--home", diskHome}, &output, music);
    return output;
  };
  EXPECT_FALSE(saveWith("0").contains("could not be written"));
  const QByteArray saved = contents(diskHome + "/qelm.ina");
  ASSERT_TRUE(saved.contains("\r\nFALSE\r\n"));
  ASSERT_TRUE(disk.fill(0));
  const QString output = saveWith("1");
  EXPECT_TRUE(output.contains("qelm.ina could not be written: No space left on device")) << output.toStdString();
  EXPECT_EQ(contents(diskHome + "/qelm.ina"), saved);
  disk.unfill();
  // The next start finds the saved settings, not the defaults.
  put(script, QByteArray("print AutoLowerGain\n"));
  QString printed;
  ASSERT_EQ(runProgram(sonvarraBinary(), {"automate", script, "--home", diskHome}, &printed, music), 0);
  EXPECT_TRUE(printed.split('\n').contains("false")) << printed.toStdString();
  EXPECT_EQ(contents(diskHome + "/qelm.ina"), saved);
}

TEST_F(NothingLost, OutputsNeverReplaceInputsFoldersOrEachOther) {
  tone("song.wav");
  // Audio under an analyzer file's name.
  ASSERT_TRUE(QFile::copy(music + "/song.wav", music + "/song.qlz"));
  for (const char* d : {"d1", "d2", "target.wav"}) QDir(music).mkpath(d);
  ASSERT_TRUE(QFile::copy(music + "/song.wav", music + "/d1/a.wav"));
  ASSERT_TRUE(QFile::copy(music + "/song.wav", music + "/d2/a.wav"));
  put(music + "/keep.mp3", "an MP3 the user keeps");
  put(music + "/junk.wav", "not audio at all");
  struct Case {
    QStringList args;
    const char* says;
  };
  const Case cases[] = {
      {{"analyze", "song.qlz"}, "song.qlz: its analyzer file"},
      {{"analyze", "d1/a.wav", "d2/a.wav", "--out", "O"}, "would all be written to"},
      {{"analyze", "song.wav", "song.wav"}, "would all be written to"},
      {{"convert", "song.wav", "-o", "target.wav"}, "is a folder, not a file"},
      {{"convert", "song.wav", "--mp3", "-o", "target.wav"}, "is a folder, not a file"},
      {{"convert", "song.wav", "-o", home + "/Convert/x.wav"}, "lies in the program's working folder"},
      {{"convert", "song.wav", "--mp3", "-o", home + "/Temp/x.mp3"}, "lies in the program's working folder"},
      {{"convert", "junk.wav", "--mp3", "-o", "keep.mp3"}, "could not be converted to MP3"},
  };
  const QMap<QString, QByteArray> before = snapshot(music);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.join(' ').toStdString());
    QString output;
    EXPECT_EQ(run(c.args, &output), 1);
    EXPECT_TRUE(output.contains(c.says)) << output.toStdString();
    EXPECT_EQ(snapshot(music), before);
    EXPECT_TRUE(QDir(music + "/target.wav").isEmpty());
    EXPECT_FALSE(QFileInfo::exists(music + "/O/a.qlz"));
  }
  expectWorkingFoldersEmpty();
}

// The start-up empties Temp and Convert: no mastering run takes an input from them or writes into
// them (nor does a conversion, a loudness scan or an analysis), and each is refused before that
// clean-up, so the inputs there survive.
TEST_F(NothingLost, CommandsRefuseTheWorkingFoldersBeforeTheCleanUp) {
  tone("song.wav");
  tone("ref.wav");
  ASSERT_TRUE(QFile::copy(music + "/song.wav", home + "/Temp/in.wav"));
  ASSERT_TRUE(QFile::copy(music + "/ref.wav", home + "/Convert/ref.wav"));
  ASSERT_TRUE(QFile::link(home + "/Temp", music + "/work"));
  // A list of one row: its Source and its Reference.
  auto list = [&](const QString& name, const QString& source, const QString& reference) {
    BatchListData d;
    d.rows << BatchRowTexts{"1",
                            "Ok",
                            "Waiting",
                            QFileInfo(source).fileName(),
                            QFileInfo(reference).fileName(),
                            QFileInfo(source).fileName(),
                            source,
                            reference,
                            source};
    put(music + "/" + name, batchListBytes(d));
  };
  list("source.lst", home + "/Temp/in.wav", music + "/ref.wav");
  list("reference.lst", music + "/song.wav", home + "/Convert/ref.wav");
  struct Case {
    QStringList args;
    const char* says;
  };
  const QString folder = "lies in the program's working folder";
  const Case cases[] = {
      {{"master", "song.wav", "--reference", "ref.wav", "--out", home + "/Convert"}, "the output folder"},
      {{"master", "song.wav", "--reference", "ref.wav", "--out", home + "/Temp/mine"}, "the output folder"},
      {{"master", "song.wav", "--reference", "ref.wav", "--out", home + "/Temp/../Convert/mine"}, "the output folder"},
      {{"master", "song.wav", "--reference", "ref.wav", "--out", "work/mine"}, "the output folder"},
      {{"master", home + "/Temp/in.wav", "--reference", "ref.wav", "--out", "O"}, "the Source"},
      {{"master", "song.wav", "--reference", home + "/Convert/ref.wav", "--out", "O"}, "the Reference"},
      {{"batch", "source.lst"}, "row 1: the Source"},
      {{"batch", "reference.lst"}, "row 1: the Reference"},
      {{"convert", home + "/Temp/in.wav"}, "the input"},
      {{"loudness", home + "/Temp/in.wav"}, "the input"},
      {{"analyze", "song.wav", home + "/Convert/ref.wav"}, "the input"},
  };
  const QMap<QString, QByteArray> before = snapshot(music);
  const QByteArray in = contents(music + "/song.wav"), ref = contents(music + "/ref.wav");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.join(' ').toStdString());
    QString output;
    EXPECT_EQ(run(c.args, &output), 1);
    EXPECT_TRUE(output.contains(QString(c.says) + " ")) << output.toStdString();
    EXPECT_TRUE(output.contains(folder)) << output.toStdString();
    EXPECT_EQ(snapshot(music), before);
    EXPECT_EQ(contents(home + "/Temp/in.wav"), in);
    EXPECT_EQ(contents(home + "/Convert/ref.wav"), ref);
    for (const char* made : {"Temp/mine", "Convert/mine", "Convert/song_ref.doc"})
      EXPECT_FALSE(QFileInfo::exists(home + "/" + made)) << made;
  }
}

// Mastering a new mix against the previous master with the Reference's name left out of the
// deliverables' names: a deliverable would take the Reference's name, so nothing is rendered.
TEST_F(NothingLost, NoDeliverableReplacesTheReference) {
  QStringList lines = QString::fromUtf8(contents(home + "/qelm.ina")).split("\r\n");
  // Line 58: the Reference's name in the deliverables' names.
  ASSERT_GT(lines.size(), 58);
  ASSERT_EQ(lines[57], "TRUE");
  lines[57] = "FALSE";
  put(home + "/qelm.ina", lines.join("\r\n").toUtf8());
  tone("song.wav", -16);
  struct Case {
    const char* reference;
    QStringList unmade;  // deliverables that must not appear
  };
  const Case cases[] = {
      {"song_Master.mp3", {"song_Master_16b.wav", "song.doc"}},
      {"song_Master_16b.wav", {"song_Master.mp3", "song.doc"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reference);
    const QString reference = tone(c.reference, -12);
    const QByteArray kept = contents(reference);
    QString output;
    EXPECT_EQ(run({"master", "song.wav", "--reference", c.reference}, &output), 1) << output.toStdString();
    EXPECT_TRUE(output.contains("would replace the input file " + reference)) << output.toStdString();
    EXPECT_EQ(contents(reference), kept);
    for (const QString& name : c.unmade) EXPECT_FALSE(QFileInfo::exists(music + "/" + name)) << name.toStdString();
    QFile::remove(reference);
  }
  expectWorkingFoldersEmpty();
}

// Runs of one program folder at the same time: a long loudness run, and short conversions that
// start and end while it works. Each ends with its whole output.
TEST_F(NothingLost, RunsSharingAProgramFolderLeaveEachOtherAlone) {
  ASSERT_TRUE(writeWav(music + "/long.wav", noise(0.3, 20)));
  tone("short.flac", -14, 3);
  // What a run that died left behind goes at the next start; a live run's folder stays.
  put(home + "/Temp/999999999-1-1/left.wav", "left by a run that is gone");

  // The long run is held after its first conversion, so the short runs start and end while it works.
  HeldConverter held(home, "long");
  QProcess longRun;
  longRun.setWorkingDirectory(music);
  longRun.setProcessChannelMode(QProcess::MergedChannels);
  longRun.start(sonvarraBinary(), {"loudness", "long.wav", "--write", "--out", "lufs", "--home", home});
  ASSERT_TRUE(longRun.waitForStarted());
  ASSERT_TRUE(held.waitUntilHeld()) << "the long run never converted";
  // Working: its files stand in its working folders.
  ASSERT_TRUE(!snapshot(home + "/Temp").isEmpty() || !snapshot(home + "/Convert").isEmpty());

  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    QString output;
    const QString out = QString("short%1.wav").arg(i);
    ASSERT_EQ(run({"convert", "short.flac", "-o", out}, &output), 0) << output.toStdString();
    EXPECT_NEAR(seconds(music + "/" + out), 3.0, 0.01);
  }
  EXPECT_EQ(longRun.state(), QProcess::Running);
  EXPECT_FALSE(QFileInfo::exists(home + "/Temp/999999999-1-1"));
  held.release();

  ASSERT_TRUE(longRun.waitForFinished(600000));
  const QString output = QString::fromLocal8Bit(longRun.readAll());
  EXPECT_EQ(longRun.exitCode(), 0) << output.toStdString();
  for (const char* name : {"long_-14LUFS_32b.wav", "long_-14LUFS_24b.wav", "long_-14LUFS_16b.wav"})
    EXPECT_NEAR(seconds(music + "/lufs/" + name), 20.0, 0.01) << name;
  EXPECT_GT(QFileInfo(music + "/lufs/long_-14LUFS.mp3").size(), 20 * 300000 / 8);
  expectWorkingFoldersEmpty();
}

// The pid of a running child of `parent` whose command line holds `word`, or 0.
qint64 childRunning(qint64 parent, const QString& word) {
  for (const QString& entry : QDir("/proc").entryList(QDir::Dirs)) {
    bool number = false;
    const qint64 pid = entry.toLongLong(&number);
    if (!number) continue;
    const QByteArray stat = contents("/proc/" + entry + "/stat");
    const int close = stat.lastIndexOf(')');
    const QList<QByteArray> fields = stat.mid(close + 2).split(' ');
    if (fields.size() < 2 || fields[1].toLongLong() != parent || fields[0] == "Z") continue;
    if (contents("/proc/" + entry + "/cmdline").contains(word.toUtf8())) return pid;
  }
  return 0;
}

// Interrupted in the middle of a conversion: the converter is stopped, no partial file is left, and
// the file that was there stays.
TEST_F(NothingLost, InterruptedConversionLeavesNothingBehind) {
  ASSERT_TRUE(writeWav(music + "/long.wav", noise(0.3, 20)));
  struct Case {
    QStringList args;
    int signal;
    bool toGroup;  // Ctrl-C in a terminal reaches the whole process group
    int exitCode;
    const char* out;
  };
  const Case cases[] = {
      {{"convert", "long.wav", "--mp3", "-o", "out.mp3"}, SIGINT, true, 130, "out.mp3"},
      {{"convert", "long.wav", "--bits", "24", "--normalize", "-o", "out.wav"}, SIGTERM, false, 143, "out.wav"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.join(' ').toStdString());
    put(music + "/" + c.out, "the previous file");
    const QMap<QString, QByteArray> before = snapshot(music);
    QProcess p;
    p.setWorkingDirectory(music);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.setChildProcessModifier([] { ::setpgid(0, 0); });
    // The converter is held once it has written its output, before the program takes the file.
    HeldConverter held(home, "long");
    p.start(sonvarraBinary(), c.args + QStringList{"--home", home});
    ASSERT_TRUE(p.waitForStarted());
    ASSERT_TRUE(held.waitUntilHeld()) << "no conversion was held";
    const qint64 converter = childRunning(p.processId(), "sox");
    ASSERT_NE(converter, 0) << "no converter was seen running";
    const QStringList partial = temporaries(music) + temporaries(home);
    ASSERT_FALSE(partial.isEmpty());
    ASSERT_EQ(::kill(c.toGroup ? -pid_t(p.processId()) : pid_t(p.processId()), c.signal), 0);
    ASSERT_TRUE(p.waitForFinished(30000));
    const QString output = QString::fromLocal8Bit(p.readAll());
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(p.exitCode(), c.exitCode) << output.toStdString();
    EXPECT_TRUE(output.contains("interrupted")) << output.toStdString();
    EXPECT_EQ(snapshot(music), before) << "partial files: " << partial.join(", ").toStdString();
    EXPECT_FALSE(QFileInfo::exists(QString("/proc/%1/cmdline").arg(converter)) &&
                 contents(QString("/proc/%1/cmdline").arg(converter)).contains("sox"))
        << "the converter still runs";
    expectWorkingFoldersEmpty();
  }
}

// A start-up interrupted: the signal is handled at a pending event, where the clean-up runs and the
// process ends. Whatever pending event it is, what the run made by then is already registered.
TEST_F(NothingLost, InterruptedStartLeavesNoWorkingFolder) {
  for (const int handledAt : {1, 2, 3, 4}) {
    SCOPED_TRACE(handledAt);
    ScriptedDialogs dialogs;
    Session session(&dialogs, 0);
    int events = 0;
    QStringList left;
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, [&] {
      if (++events != handledAt) return;
      interruption::cleanUp();
      for (const char* work : {"Temp", "Convert"})
        for (const QString& name : QDir(home + "/" + work).entryList(QDir::AllEntries | QDir::NoDotAndDotDot))
          left << QString(work) + "/" + name;
    });
    tick.start(0);
    session.start(home, sonvarraBinary());
    tick.stop();
    session.close();
    ASSERT_GE(events, handledAt) << "the start-up processed fewer events";
    EXPECT_TRUE(left.isEmpty()) << left.join(", ").toStdString();
  }
}

// Whether the process runs (a zombie does not).
bool processRuns(qint64 pid) {
  const QByteArray stat = contents(QString("/proc/%1/stat").arg(pid));
  const int close = stat.lastIndexOf(')');
  return close > 0 && stat.size() > close + 2 && stat[close + 2] != 'Z';
}

// A batch killed outright: its workers stop with it instead of running on as orphans, and the next
// start removes the copies of the program folder it left in the temporary folder. Only copies whose
// owner is gone go.
TEST_F(NothingLost, KilledBatchLeavesNoWorkerRunningAndItsCopiesGoNextTime) {
  const QString tmp = dir.path() + "/tmp";
  QDir().mkpath(tmp);
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("TMPDIR", tmp);
  BatchListData list;
  for (int r = 1; r <= 2; ++r) {
    // 24-bit: the working copy is the converter's, which is held below.
    const QString song = music + QString("/song %1.wav").arg(r);
    ASSERT_TRUE(writeWavFormat(song, noise(0.3, 10, unsigned(r)), 44100, 2, 24));
    list.rows << BatchRowTexts{
        QString::number(r),  "Ok", "Waiting", QFileInfo(song).fileName(), "Rock.qlz", QFileInfo(song).fileName(), song,
        music + "/Rock.qlz", song};
  }
  ASSERT_TRUE(writeTrack(music + "/Rock.wav", 9, 9, 0.3));
  QString output;
  ASSERT_EQ(run({"analyze", "Rock.wav"}, &output), 0) << output.toStdString();
  put(music + "/list.lst", batchListBytes(list));
  // Each worker's copy of the program folder has the held converter: both stay at work, before
  // anything of theirs is delivered, until they are killed.
  HeldConverter held(home, "song");

  QProcess batch;
  batch.setProcessEnvironment(env);
  batch.setWorkingDirectory(music);
  // The workers write into the same file, also after their parent is gone.
  batch.setStandardErrorFile(dir.path() + "/batch.err");
  batch.start(sonvarraBinary(), {"batch", "list.lst", "--jobs", "2", "--home", home});
  ASSERT_TRUE(batch.waitForStarted());
  // Both workers at work: files stand in the working folders of their copies.
  QList<qint64> workers;
  auto working = [&] {
    workers.clear();
    for (const QString& entry : QDir("/proc").entryList(QDir::Dirs)) {
      const QByteArray stat = contents("/proc/" + entry + "/stat");
      const QList<QByteArray> fields = stat.mid(stat.lastIndexOf(')') + 2).split(' ');
      if (fields.size() > 1 && fields[1].toLongLong() == batch.processId() &&
          contents("/proc/" + entry + "/cmdline").contains("--results"))
        workers << entry.toLongLong();
    }
    int busy = 0;
    for (const QString& path : snapshot(tmp).keys()) busy += path.contains("/Temp/") ? 1 : 0;
    return workers.size() == 2 && busy >= 2;
  };
  waitUntil([&] { return working() || batch.state() != QProcess::Running; }, 120000, false);
  ASSERT_TRUE(working()) << "the workers were never seen at work";
  const QString killedCopies = QString("sonvarra-workers-%1-").arg(batch.processId());
  ASSERT_EQ(::kill(pid_t(batch.processId()), SIGKILL), 0);
  ASSERT_TRUE(batch.waitForFinished(30000));
  // A stopped worker finishes the conversion under way, then stops.
  held.release();
  waitUntil([&] { return !processRuns(workers[0]) && !processRuns(workers[1]); }, 120000, false);
  EXPECT_FALSE(processRuns(workers[0]) || processRuns(workers[1])) << "the workers run on";
  const QString said = QString::fromLocal8Bit(contents(dir.path() + "/batch.err"));
  for (int r = 1; r <= 2; ++r) {
    // Only the workers speak once their parent is gone; whether a worker still gets to say "stopped"
    // before it ends depends on how far its run had come, so only a master would be wrong.
    EXPECT_FALSE(said.contains(QString("row %1 song %1.wav: mastered").arg(r))) << said.toStdString();
    EXPECT_TRUE(QDir(music).entryList({QString("song %1_*").arg(r)}).isEmpty()) << "row " << r << " was mastered";
  }
  ASSERT_EQ(QDir(tmp).entryList({killedCopies + "*"}, QDir::Dirs).size(), 1);

  struct Leftover {
    QString name;
    bool stays;
  };
  QTemporaryDir live(workerCopiesTemplate(tmp));
  ASSERT_TRUE(live.isValid());
  const Leftover leftovers[] = {
      {QDir(tmp).entryList({killedCopies + "*"}, QDir::Dirs).value(0), false},
      {"sonvarra-workers-999999999-1-1-abcdef", false},
      {QFileInfo(live.path()).fileName(), true},
      {"sonvarra-workers-notes", true},
      {"999999999-1-1", true},
  };
  for (const Leftover& l : leftovers) put(tmp + "/" + l.name + "/home1/kept.txt", "a file");
  QProcess next;
  next.setProcessEnvironment(env);
  next.setWorkingDirectory(music);
  next.setProcessChannelMode(QProcess::MergedChannels);
  next.start(sonvarraBinary(), {"batch", "list.lst", "--dry-run", "--home", home});
  ASSERT_TRUE(next.waitForFinished(120000));
  EXPECT_EQ(next.exitCode(), 0) << next.readAll().toStdString();
  for (const Leftover& l : leftovers)
    EXPECT_EQ(QFileInfo::exists(tmp + "/" + l.name + "/home1/kept.txt"), l.stays) << l.name.toStdString();
  expectWorkingFoldersEmpty();
}

// What the readers say about a master's files is said when the master succeeds too.
TEST_F(NothingLost, ReaderWarningsAreSaidOnSuccess) {
  ASSERT_TRUE(writeTrack(music + "/Rock.wav", 9, 9, 0.3));
  QString output;
  ASSERT_EQ(run({"analyze", "Rock.wav"}, &output), 0) << output.toStdString();
  QByteArray damaged = contents(music + "/Rock.qlz");
  ASSERT_GT(damaged.lastIndexOf("END!"), 0);
  damaged.replace(damaged.lastIndexOf("END!"), 4, "EN?!");
  put(music + "/Damaged.qlz", damaged);
  struct Case {
    const char* what;
    std::function<void()> prepare;
    QString reference;
    int exitCode;
    QString says;
  };
  const Case cases[] = {
      {"a Reference without its END!", [] {}, "Damaged.qlz", 0, "QELM Analyzer END File is not found!"},
      {"a WAV cut short",
       [&] {
         const QByteArray whole = contents(music + "/song.wav");
         put(music + "/song.wav", whole.left(whole.size() - 3 * 44100 * 4));
       },
       "Rock.qlz", 0, "its header announces 20.0 s of audio, but the file holds only 17.0 s"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(writeTrack(music + "/song.wav", 20, 1, 1.0));
    QFile::remove(music + "/song.qlz");
    c.prepare();
    EXPECT_EQ(run({"master", "song.wav", "--reference", c.reference, "--out", "out"}, &output), c.exitCode)
        << output.toStdString();
    EXPECT_TRUE(output.contains(c.says)) << output.toStdString();
  }
  expectWorkingFoldersEmpty();
}

}  // namespace
}  // namespace qelm::test
