/*
 * Checks whether an existing analyzer file next to an audio file may be used in place of a new
 * analysis, and whether it may be overwritten. Each case builds a small folder with chosen
 * contents and modification times, then compares the verdict, the reason and the overwrite
 * permission. The audio files hold only the word "audio", so the verdicts rest on names, times and
 * the analyzer file's own lines, not on sound. The last test adds the wanted analysis method as a
 * further condition.
 */
#include "analysis/analysis_beside.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "formats/analyzer_file_format.h"

using namespace qelm;
using V = AnalysisBeside::Verdict;

namespace {

// Returns false on a failed open, a short write or a time that cannot be set, so a case never runs
// on a half-made folder.
bool writeFile(const QString& path, const QByteArray& bytes, const QDateTime& when) {
  QFile f(path);
  if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size()) return false;
  f.close();
  // The time is set after closing, because flushing written data would move it again. ReadWrite
  // keeps the contents; WriteOnly would empty the file.
  return f.open(QIODevice::ReadWrite) && f.setFileTime(when, QFileDevice::FileModificationTime);
}

QByteArray qlzNaming(const QString& name) {
  AnalysisRecord r;
  r.fileName = name;
  return analyzerFileBytes(r);
}

}  // namespace

// Which analyzer file beside song.wav may stand for it, judged by line 2 and the files' times.
TEST(AnalysisBeside, JudgesLineTwoTimesAndSiblings) {
  // An hour between the two times keeps the order clear even on file systems with coarse time
  // stamps, and both lie in the past.
  const QDateTime t0 = QDateTime::currentDateTime().addDays(-2), t1 = t0.addSecs(3600);
  struct Case {
    const char* what;
    QByteArray qlz;      // empty: no analyzer file
    bool qlzNewer;       // the analyzer file written after the audio
    const char* sibling; // another audio file of the same name, or null
    V verdict;
  };
  const Case cases[] = {
      {"no analyzer file", {}, true, nullptr, V::Missing},
      {"line 2 names the analyzer file", qlzNaming("song.qlz"), true, nullptr, V::Current},
      {"line 2 names the audio", qlzNaming("song.wav"), true, nullptr, V::Current},
      {"names are compared without case", qlzNaming("SONG.QLZ"), true, nullptr, V::Current},
      {"the audio is newer", qlzNaming("song.qlz"), false, nullptr, V::Stale},
      {"line 2 names another file", qlzNaming("other.qlz"), true, nullptr, V::NamesAnother},
      {"line 2 names the flac beside", qlzNaming("song.flac"), true, "song.flac", V::NamesAnother},
      {"shared by song.wav and song.flac", qlzNaming("song.qlz"), true, "song.flac", V::Shared},
      {"a sibling, but line 2 names this audio", qlzNaming("song.wav"), true, "song.flac", V::Current},
      {"not an analyzer file", "RIFF....WAVE", true, nullptr, V::Unreadable},
      {"only line 1", "QELM ANALYZER FILE 3.0\r\n", true, nullptr, V::Unreadable},
  };
  for (const Case& c : cases) {
    // A new folder for each case, so no sibling or analyzer file is left over from the one before.
    QTemporaryDir dir;
    const QString audio = dir.filePath("song.wav");
    // The two times are swapped between audio and analyzer file: the one written later gets t1,
    // the other t0.
    ASSERT_TRUE(writeFile(audio, "audio", c.qlzNewer ? t0 : t1));
    if (c.sibling) ASSERT_TRUE(writeFile(dir.filePath(c.sibling), "audio", t0));
    if (!c.qlz.isEmpty()) ASSERT_TRUE(writeFile(dir.filePath("song.qlz"), c.qlz, c.qlzNewer ? t1 : t0));
    const AnalysisBeside b = analysisBeside(audio);
    EXPECT_EQ(b.verdict, c.verdict) << c.what;
    // The path is filled in even when no analyzer file exists there.
    EXPECT_EQ(b.path, dir.filePath("song.qlz")) << c.what;
    EXPECT_EQ(b.reason.isEmpty(), c.verdict == V::Missing || c.verdict == V::Current) << c.what;
    // A usable analysis is protected as well as a doubtful one: only a missing or outdated file
    // may be written.
    EXPECT_EQ(b.mayOverwrite(), c.verdict == V::Missing || c.verdict == V::Stale) << c.what;
  }
}

TEST(AnalysisBeside, WorkingPathsOfSameNamedFilesDiffer) {
  // The extension becomes part of the name, so song.wav and song.flac do not collide in one
  // folder.
  EXPECT_EQ(workingAnalysisPath("/h/Temp", "/a/song.wav"), "/h/Temp/song_wav.qlz");
  EXPECT_NE(workingAnalysisPath("/h/Temp", "/a/song.wav"), workingAnalysisPath("/h/Temp", "/a/song.flac"));
}

// An analysis by the other method than the Reference's is not reused, nor written over.
TEST(AnalysisBeside, TheReferencesMethodIsWanted) {
  QTemporaryDir dir;
  const QDateTime t0 = QDateTime::currentDateTime().addDays(-1);
  const QString audio = dir.filePath("song.wav");
  ASSERT_TRUE(writeFile(audio, "audio", t0));
  AnalysisRecord r;
  r.fileName = "song.wav";
  r.method = AnalysisMethod::Correlation;
  // Newer than the audio and naming it, this file is Current by the other rules, so only the
  // method can change the verdict.
  ASSERT_TRUE(writeFile(dir.filePath("song.qlz"), analyzerFileBytes(r), t0.addSecs(60)));
  // Without a wanted method, an analysis by either one is accepted.
  EXPECT_EQ(analysisBeside(audio).verdict, V::Current);
  EXPECT_EQ(analysisBeside(audio, AnalysisMethod::Correlation).verdict, V::Current);
  const AnalysisBeside b = analysisBeside(audio, AnalysisMethod::Precise);
  EXPECT_EQ(b.verdict, V::OtherMethod);
  EXPECT_FALSE(b.mayOverwrite());
  EXPECT_TRUE(b.reason.contains("standard")) << b.reason.toStdString();
}
