/*
 * Checks the choice of the program folder, the handling of its work folders, and the disk and
 * memory figures shown to the user. The search takes an explicit home and an ordered candidate
 * list, and looks for qelm.ina in the candidates. The chosen ProgramFolder then derives its
 * subfolder paths from its root and, when set, its run name. The folder tests work in temporary
 * directories, while the figures are fed in as plain numbers or text, so their results do not
 * depend on the machine.
 */
#include "core/program_folder.h"
#include "core/startup.h"
#include "core/system_info.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

using namespace qelm;

namespace {

// An empty file is enough here, because the tests that use it look at whether a file exists and
// not at its content.
void touch(const QString& path) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
}

TEST(ProgramFolder, FirstCandidateHoldingTheOptionsFileWins) {
  QTemporaryDir tmp;
  const QString a = tmp.filePath("a/"), b = tmp.filePath("b/"), c = tmp.filePath("c/");
  touch(b + "qelm.ina");
  touch(c + "qelm.ina");
  // Folder a is skipped because it holds no options file; b and c both hold one, so their order in
  // the list decides.
  const QVector<FolderCandidate> candidates{{a, "(A)"}, {b, "(B)"}, {c, "(C)"}};
  const ProgramFolder f = FindProgramFolder(QString(), candidates);
  EXPECT_TRUE(f.found);
  EXPECT_EQ(f.root, b);
  EXPECT_EQ(f.kind, "(B)");
  EXPECT_EQ(f.optionsFile(), b + "qelm.ina");
}

TEST(ProgramFolder, NoCandidateFallsBackToTheLastOne) {
  QTemporaryDir tmp;
  // Neither folder holds an options file. The last candidate still supplies a usable root, and
  // found = false is what tells the caller that nothing matched.
  const ProgramFolder f = FindProgramFolder(QString(), {{tmp.filePath("x/"), "(X)"}, {tmp.filePath("exe/"), "(E)"}});
  EXPECT_FALSE(f.found);
  EXPECT_EQ(f.root, tmp.filePath("exe/"));
}

TEST(ProgramFolder, ExplicitHomeWinsEvenWhenEmpty) {
  QTemporaryDir tmp;
  touch(tmp.filePath("other/qelm.ina"));
  // The home is passed without a trailing slash and must come back with one, because subfolder
  // names are appended directly to the root. It beats the other folder although that one has an
  // options file.
  const ProgramFolder f = FindProgramFolder(tmp.filePath("home"), {{tmp.filePath("other/"), "(O)"}});
  EXPECT_TRUE(f.found);
  EXPECT_EQ(f.root, tmp.filePath("home/"));
  // The home folder does not exist on disk until this call, so the layout step has to create the
  // root along with its subfolders.
  ensureProgramFolderLayout(f);
  for (const QString& p : {f.temp(), f.convert(), f.sources(), f.masteringReferences(), f.bin()})
    EXPECT_TRUE(QFileInfo(p).isDir()) << p.toStdString();
  EXPECT_TRUE(f.sources().endsWith("QELM Files/Sources/"));
}

TEST(ProgramFolder, QelmHomeWinsLikeAnExplicitHomeEvenWhenNew) {
  QTemporaryDir tmp;
  touch(tmp.filePath("user/.local/share/QELM/qelm.ina"));
  // The first candidate comes from the given home and the second from the user's folder; mid(1)
  // below drops the first to show what wins without it.
  const auto candidates = programFolderCandidates(tmp.filePath("new-home"), tmp.filePath("user"), tmp.filePath("exe"));
  const ProgramFolder f = FindProgramFolder(QString(), candidates);
  EXPECT_TRUE(f.found);
  EXPECT_EQ(f.root, tmp.filePath("new-home/"));
  EXPECT_EQ(f.kind, "(QELM_HOME)");
  // Without it the user's folder, which holds the options file, wins.
  EXPECT_EQ(FindProgramFolder(QString(), candidates.mid(1)).kind, "(User)");
  // An installed program with no folder anywhere lays out the user's.
  const auto none = programFolderCandidates(QString(), tmp.filePath("nobody"), tmp.filePath("exe"));
  // The search on this list finds nothing. userProgramFolder() turns that result into the user's
  // folder and marks it found, even though the folder does not exist yet.
  const ProgramFolder first = userProgramFolder(none, FindProgramFolder(QString(), none));
  EXPECT_TRUE(first.found);
  EXPECT_EQ(first.root, tmp.filePath("nobody/.local/share/QELM/"));
}

TEST(ProgramFolder, CandidatesComeInTheirOrder) {
  const auto c = programFolderCandidates("/env/home", "/home/u", "/usr/bin");
  ASSERT_EQ(c.size(), 5);
  EXPECT_EQ(c[0].path, "/env/home/");
  EXPECT_EQ(c[1].path, "/home/u/.local/share/QELM/");
  EXPECT_EQ(c[2].path, "/opt/QELM/");
  EXPECT_EQ(c[3].path, "/usr/local/share/QELM/");
  EXPECT_EQ(c[4].path, "/usr/bin/");
  EXPECT_EQ(c[4].kind, "(ApplicationName)");
  // An empty home adds no candidate, so the list is one shorter and the user's folder moves to the
  // front. Code should not rely on fixed positions in it.
  EXPECT_EQ(programFolderCandidates("", "/home/u", "/x").size(), 4);
}

TEST(ProgramFolder, ResetWorkFolderEmptiesIt) {
  test::ensureApplication();
  QTemporaryDir tmp;
  const QString temp = tmp.filePath("Temp");
  // The nested file shows that emptying goes down into subfolders, while the Temp folder itself
  // must be there afterwards.
  touch(temp + "/deep/file.wav");
  ResetWorkFolder(temp, Clock(0));
  EXPECT_TRUE(QFileInfo(temp).isDir());
  EXPECT_TRUE(QDir(temp).isEmpty());
}

TEST(ProgramFolder, StartRemovesOnlyRunsWhoseOwnerIsGone) {
  test::ensureApplication();
  QTemporaryDir tmp;
  QProcess ended;
  ended.start("true", {});
  ASSERT_TRUE(ended.waitForFinished());
  const qint64 deadPid = ended.processId() > 0 ? ended.processId() : 999999;
  const QString own = runFolderName();
  // The name is three numbers joined by dashes and starts with the pid, which is why the test can
  // build foreign names such as pid-1-1.
  EXPECT_TRUE(QRegularExpression("^\\d+-\\d+-\\d+$").match(own).hasMatch()) << own.toStdString();
  EXPECT_NE(runFolderName(), own) << "two runs of one process get two folders";
  const QString pid = QString::number(QCoreApplication::applicationPid());
  const QString temp = tmp.filePath("Temp");
  // Alive: this process. Gone: an ended process, this pid with another start time (a reused pid),
  // names no run has, loose files.
  touch(temp + "/" + own + "/work.wav");
  for (const QString& gone : {QString("%1-1-1").arg(deadPid), pid + "-1-1", QString("old"), QString("x-y-z")})
    touch(temp + "/" + gone + "/left.wav");
  touch(temp + "/loose.wav");
  EXPECT_TRUE(runFolderOwnerAlive(own));
  EXPECT_FALSE(runFolderOwnerAlive(pid + "-1-1"));
  removeAbandonedRuns(temp);
  // The listing covers files as well as folders, so it also proves that loose.wav is gone.
  EXPECT_EQ(QDir(temp).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{own});
  EXPECT_TRUE(QFileInfo::exists(temp + "/" + own + "/work.wav"));

  // With no run name, temp() is the shared Temp folder. Once run is set, temp() and convert() each
  // point to a subfolder of that name, which keeps the files of two runs apart.
  ProgramFolder f;
  f.root = tmp.filePath("home/");
  EXPECT_EQ(f.temp(), f.root + "Temp");
  f.run = own;
  EXPECT_EQ(f.temp(), f.root + "Temp/" + own);
  EXPECT_EQ(f.convert(), f.root + "Convert/" + own);
}

TEST(FreeSpace, WarnsBelowTwoAndAHalfGigabytes) {
  // The limit itself is still enough: 2,500,000,000 bytes give an empty text, and one byte less
  // gives the warning.
  EXPECT_TRUE(freeSpaceWarning(2500000000ull).isEmpty());
  const QString w = freeSpaceWarning(2499999999ull);
  EXPECT_EQ(w,
            "QELM - The Disk Free Space on your C: drive is low!\n\r\n\rDrive Free Space = 2,499,999,999\n\r\n\r"
            "You need at least 3 GB free space on you C: drive.\n\r"
            "Clean up your disk and create more space for QELM to work with.\n\r\n\rPress Ok to Continue.");
}

TEST(SystemInfo, DiskTextHasThousandsAndPercentage) {
  DiskFigures d;
  // 12,345 of 100,000 MB free leaves 87.655% used, which is rounded to 88. The figures have a
  // minimum width of six: 450 is padded with three spaces, while 100,000 simply takes seven.
  d.totalBytes = 100000ull * 1024 * 1024;
  d.freeBytes = 12345ull * 1024 * 1024;
  d.valid = true;
  EXPECT_EQ(diskSpaceText(d), "Free : 12,345 MB / 100,000 MB 88% used.");
  d.totalBytes = 900ull * 1024 * 1024;
  d.freeBytes = 450ull * 1024 * 1024;
  EXPECT_EQ(diskSpaceText(d), "Free :    450 MB /    900 MB 50% used.");
}

TEST(SystemInfo, MemoryFiguresFromMeminfo) {
  const QString meminfo =
      "MemTotal:        8000000 kB\nMemFree:          100000 kB\nMemAvailable:    2000000 kB\n"
      "SwapTotal:       1000000 kB\nSwapFree:         500000 kB\n";
  const MemoryFigures f = parseMemoryFigures(meminfo, 1024);
  // The load comes from MemAvailable, not MemFree: (8000000 - 2000000) / 8000000 = 75%. The paging
  // figures add memory and swap, so 2000000 + 500000 = 2500000 kB are available out of 8000000 +
  // 1000000 = 9000000 kB. The results are in bytes, hence the factor 1024.
  EXPECT_EQ(f.loadPercent, 75);
  EXPECT_EQ(f.totalPhysical, 8000000ull * 1024);
  EXPECT_EQ(f.availablePaging, 2500000ull * 1024);
  EXPECT_EQ(f.totalPaging, 9000000ull * 1024);
}

}  // namespace
