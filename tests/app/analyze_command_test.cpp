// sonvarra analyze, and analysis driven through sonvarra automate.
#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QProcess>
#include <QTemporaryDir>

#include "app/automation.h"
#include "support/audio_tools.h"
#include "support/test_support.h"

using namespace qelm;

namespace {

// The two streams are kept apart because the tests expect results of analysed files on standard
// output, and progress and reasons for failure on standard error.
struct CommandRun {
  int rc;
  QString out, err;
};

// Runs the built program to its end, waiting up to 120 seconds, and reads both streams afterwards.
// The child inherits the test's working directory, so callers pass full paths.
CommandRun sonvarra(const QStringList& args) {
  QProcess p;
  p.start(test::sonvarraBinary(), args);
  p.waitForFinished(120000);
  return {p.exitCode(), QString::fromLocal8Bit(p.readAllStandardOutput()),
          QString::fromLocal8Bit(p.readAllStandardError())};
}

TEST(AnalyzeCommand, AnalysesGoodFilesAndNamesTheOthers) {
  test::ensureApplication();
  QTemporaryDir dir;
  const QString home = dir.filePath("home"), outDir = dir.filePath("out");
  const QString good = dir.filePath("good one.wav"), mono = dir.filePath("mono.wav"),
                shortFile = dir.filePath("short.wav");
  ASSERT_TRUE(test::writeWav(good, test::sine(1000, 0.5, 1.0)));
  // One second at 44100 Hz, so the channel count is what the expected message objects to: "it has
  // 1 channel(s), not 2".
  ASSERT_TRUE(test::writeWav(mono, test::Frames(44100, 0), 44100, 1));
  ASSERT_TRUE(test::writeWav(shortFile, test::silence(0.1)));
  // A new program folder gets the converters; this one's general converter fails instead.
  QDir().mkpath(home + "/Bin/Sox");
  QFile failing(home + "/Bin/Sox/QELMsox");
  ASSERT_TRUE(failing.open(QIODevice::WriteOnly));
  failing.write("#!/bin/sh\nexit 1\n");
  failing.close();
  // The script needs the execute permission to be started at all; with it, the converter runs and
  // reports failure through exit code 1. The file is closed first, so its contents are written out
  // before the program uses it.
  failing.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);

  // The good file comes second, after one that fails, so its result also shows that a failure does
  // not end the run. The other three fail for different reasons: no conversion, too short, and not
  // there.
  const CommandRun r =
      sonvarra({"analyze", mono, good, shortFile, dir.filePath("none.wav"), "--out", outDir, "--home", home});
  // One failed file is enough for exit code 1, even though another was analysed and its analyzer
  // file written.
  EXPECT_EQ(r.rc, 1);
  EXPECT_TRUE(r.out.contains("good one.wav: 5 blocks, 1.0 s, mean level left ")) << r.out.toStdString();
  EXPECT_TRUE(r.out.contains("-> " + QDir(outDir).filePath("good one.qlz"))) << r.out.toStdString();
  // The converter fails, so the mono file cannot be made analysable.
  EXPECT_TRUE(
      r.err.contains("mono.wav: cannot be converted to a 16-bit stereo 44100 Hz WAV (it has 1 channel(s), not 2)"))
      << r.err.toStdString();
  EXPECT_TRUE(r.err.contains("short.wav: QELM Analyzer : short.wav is too short to analyse")) << r.err.toStdString();
  EXPECT_TRUE(r.err.contains("none.wav: no such file")) << r.err.toStdString();
  EXPECT_TRUE(r.err.contains("good one.wav 100%")) << r.err.toStdString();
  EXPECT_TRUE(r.err.contains("3 of 4 file(s) not analysed")) << r.err.toStdString();
  EXPECT_FALSE(QFileInfo::exists(QDir(outDir).filePath("short.qlz")));

  QFile f(QDir(outDir).filePath("good one.qlz"));
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QList<QByteArray> lines = f.readAll().split('\n');
  EXPECT_EQ(lines[0], "QELM ANALYZER FILE 3.1\r");  // a new program folder analyses precisely
  EXPECT_EQ(lines[1], "good one.qlz\r");
  // The line is trimmed because the carriage return left by the split would make even an empty
  // date look filled. The date itself varies, so only its presence is checked.
  EXPECT_FALSE(lines[6].trimmed().isEmpty());  // the date
  // An untagged file gives empty texts, not those of the weighting spectrum loaded at start-up.
  for (int i = 2; i <= 5; ++i) EXPECT_EQ(lines[i], "\r") << i;

  // Without --out the analyzer file goes next to the audio file.
  const CommandRun beside = sonvarra({"analyze", good, "--home", home});
  EXPECT_EQ(beside.rc, 0) << beside.err.toStdString();
  EXPECT_TRUE(QFileInfo::exists(dir.filePath("good one.qlz")));
}

TEST(AnalyzeCommand, ConvertsOtherFormatsInTheProgramFolderAndKeepsTheirTags) {
  test::ensureApplication();
  QTemporaryDir dir;
  const QString home = dir.filePath("home");
  ASSERT_TRUE(test::makeProgramFolder(home).isEmpty());
  const QString wav = dir.filePath("source.wav");
  ASSERT_TRUE(test::writeWav(wav, test::noise(0.3, 1.5)));
  // Three inputs that need converting for different reasons: a compressed file, a mono 24-bit WAV
  // at 48000 Hz, and a FLAC that also carries tags.
  const QString ogg = dir.filePath("song.ogg"), deep = dir.filePath("deep.wav"), flac = dir.filePath("tagged.flac");
  ASSERT_TRUE(test::encodeWith(wav, ogg));
  ASSERT_TRUE(test::writeWavFormat(deep, test::noise(0.3, 1.5), 48000, 1, 24));
  ASSERT_EQ(test::runProgram("ffmpeg", {"-loglevel", "error", "-y", "-i", wav, "-metadata", "artist=The Band",
                                        "-metadata", "album=First Album", "-metadata", "title=Opening Song",
                                        "-metadata", "genre=Rock", "-metadata", "date=2021", flac}),
            0);
  // Taken before the run, so that the file can be compared byte for byte afterwards; matching
  // names or sizes would not show that its contents were left alone.
  const QByteArray oggBefore = [&] {
    QFile f(ogg);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }();

  const CommandRun r = sonvarra({"analyze", ogg, deep, flac, "--home", home});
  ASSERT_EQ(r.rc, 0) << r.err.toStdString();
  for (const char* name : {"song.qlz", "deep.qlz", "tagged.qlz"}) EXPECT_TRUE(QFileInfo::exists(dir.filePath(name)));
  QFile tagged(dir.filePath("tagged.qlz"));
  ASSERT_TRUE(tagged.open(QIODevice::ReadOnly));
  const QList<QByteArray> lines = tagged.readAll().split('\n');
  // Tags are read from the user's file into fixed lines: artist 2, album 3, title 4, genre 5 and
  // date 6. The values all differ, so two swapped fields would be noticed.
  EXPECT_EQ(lines[2], "The Band\r");
  EXPECT_EQ(lines[3], "First Album\r");
  EXPECT_EQ(lines[4], "Opening Song\r");
  EXPECT_EQ(lines[5], "Rock\r");
  EXPECT_EQ(lines[6], "2021\r");
  // The user's file is untouched and no working copy is left behind.
  QFile after(ogg);
  ASSERT_TRUE(after.open(QIODevice::ReadOnly));
  EXPECT_EQ(after.readAll(), oggBefore);
  for (const char* work : {"/Temp", "/Convert"}) {
    QDirIterator it(home + work, QDir::Files, QDirIterator::Subdirectories);
    EXPECT_FALSE(it.hasNext()) << it.next().toStdString();
  }
}

TEST(AnalyzeCommand, AutomateRunsTheQuickStartAnalysis) {
  test::ensureApplication();
  QTemporaryDir dir;
  const QString audio = dir.filePath("quick.wav");
  ASSERT_TRUE(test::writeWav(audio, test::noise(0.3, 0.5)));
  ScriptedDialogs dialogs;
  Session session(&dialogs, 0);
  session.start(dir.filePath("home"), QString());
  QString out, err;
  QTextStream o(&out), e(&err);
  Automation a(session, dialogs, o, e);
  a.idleTimeoutSeconds = 30;
  const QString target = dir.filePath("result.qlz");
  // The answers are queued before the click, because the dialogs it opens take them from the
  // queue. The prints come after "wait idle", so they show the state once the analysis has ended
  // rather than its progress.
  const int rc =
      a.run(QString("answer open \"%1\"\nanswer save \"%2\"\nclick \"Analyze Single Audio File\"\nwait idle\n"
                    "print EQanaCounter\nprint importchannels\nprint importfileformat\n")
                .arg(audio, target));
  session.close();
  o.flush();
  e.flush();
  ASSERT_EQ(rc, 0) << err.toStdString();
  EXPECT_EQ(out, "Ended.\n2\nWave Format PCM\n");
  EXPECT_TRUE(QFileInfo::exists(target));
}

}  // namespace

// "--" ends analyze's options; a folder is named as one; combine makes a missing output folder as
// analyze --out does.
TEST(AnalyzeCommand, EndOfOptionsFoldersAndMissingOutputFolders) {
  test::ensureApplication();
  QTemporaryDir dir;
  const QString home = dir.filePath("home");
  // The folder carries an audio file's ending, so the program cannot tell from the name and has to
  // look at what is really there.
  ASSERT_TRUE(QDir().mkpath(dir.filePath("music/a folder.wav")));
  const QString dash = dir.filePath("music/-dash.wav"), plain = dir.filePath("music/plain.wav");
  ASSERT_TRUE(test::writeWav(dash, test::sine(1000, 0.5, 1.0)));
  ASSERT_TRUE(test::writeWav(plain, test::sine(500, 0.5, 1.0)));

  QProcess p;
  // The names must be relative for this test: a full path begins with a slash, and "-dash.wav"
  // would no longer look like an option. The sonvarra() helper sets no working directory, hence
  // the separate process.
  p.setWorkingDirectory(dir.filePath("music"));
  p.start(test::sonvarraBinary(), {"analyze", "--out", dir.filePath("deep/new/out"), "--home", home, "--", "-dash.wav",
                                   "plain.wav", "a folder.wav"});
  ASSERT_TRUE(p.waitForFinished(120000));
  const QString err = QString::fromLocal8Bit(p.readAllStandardError());
  // The folder among the inputs makes the exit code 1, while both WAV files are still analysed
  // into an output folder three levels deep that did not exist.
  EXPECT_EQ(p.exitCode(), 1) << err.toStdString();
  EXPECT_TRUE(QFileInfo::exists(dir.filePath("deep/new/out/-dash.qlz"))) << err.toStdString();
  EXPECT_TRUE(QFileInfo::exists(dir.filePath("deep/new/out/plain.qlz")));
  EXPECT_TRUE(err.contains("a folder.wav: is a folder, not a file")) << err.toStdString();

  // The two files just written are the inputs, so this step depends on the run above. Its own
  // output folder, other/made, is missing too.
  const CommandRun c =
      sonvarra({"combine", dir.filePath("deep/new/out/-dash.qlz"), dir.filePath("deep/new/out/plain.qlz"), "-o",
                dir.filePath("other/made/both.qlz"), "--home", home});
  EXPECT_EQ(c.rc, 0) << c.err.toStdString();
  EXPECT_TRUE(QFileInfo::exists(dir.filePath("other/made/both.qlz")));
}
