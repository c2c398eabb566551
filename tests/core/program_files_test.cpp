/*
 * Checks how the program's files are located relative to an executable and then copied into a
 * program folder, using real files in temporary directories. The source files carry their own
 * names as content, so reading a copy tells whether it is new or was left alone. Installation
 * returns a list of problems, and an empty list means success. The tests compare that list, the
 * list of missing files, the contents and the execute bits before and after an installation.
 */
#include "core/program_files.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

using namespace qelm;

namespace {

// Opening a QFile for writing does not create parent folders, so they are made first. A failed
// ASSERT leaves this helper but not the test that called it.
void write(const QString& path, const QByteArray& bytes) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  ASSERT_EQ(f.write(bytes), bytes.size());
}

// The marker text keeps a file that cannot be opened distinct from an empty one.
QByteArray read(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(unreadable)");
}

// A folder of the program's files, each holding "new <name>".
void makeFiles(const QString& root) {
  for (const QString& f : programFolderFiles()) write(root + f, "new " + f.toUtf8());
}

// An installation's files in share/ and an empty program folder in home/.
struct Rig {
  // Members are built in this order, and files takes its path from tmp, so tmp has to stay first.
  // It is also destroyed last, which removes the folders.
  QTemporaryDir tmp;
  ProgramFiles files{tmp.filePath("share/"), true};
  ProgramFolder folder;
  Rig() {
    makeFiles(files.root);
    folder.root = tmp.filePath("home/");
  }
};

TEST(ProgramFiles, FoundBesideAnInstalledOrBuiltExecutableOnly) {
  QTemporaryDir tmp;
  const QString t = tmp.path() + "/";
  makeFiles(t + "usr/share/sonvarra/");
  makeFiles(t + "build/share/sonvarra/");
  QDir().mkpath(t + "usr/bin");
  QDir().mkpath(t + "build/tests");
  QDir().mkpath(t + "elsewhere/bin");
  struct Case {
    const char* exeDir;
    const char* root;  // "" for none
    bool installed;
  } cases[] = {
      {"usr/bin", "usr/share/sonvarra/", true},
      {"build", "build/share/sonvarra/", false},
      // The build's test programs lie next to its share/ folder, but are not installed.
      {"build/tests", "", false},
      {"elsewhere/bin", "", false},
  };
  for (const Case& c : cases) {
    const ProgramFiles files = findProgramFiles(t + c.exeDir);
    // An empty root in the table stands for "not found" and becomes an empty QString rather than
    // the bare temporary path.
    const QString want = *c.root ? t + c.root : QString();
    EXPECT_EQ(files.root, want) << c.exeDir;
    EXPECT_EQ(files.installed, c.installed) << c.exeDir;
  }
}

TEST(ProgramFiles, SetUpAddsWhatIsMissingAndRefreshesOnlyTheConverters) {
  Rig rig;
  const ProgramFiles& files = rig.files;
  const ProgramFolder& folder = rig.folder;
  // The user's own weighting spectrum and an old converter are there already.
  write(folder.root + "EQ.qlz", "mine");
  write(folder.root + "Bin/Sox/QELMsox", "old");
  // Without the execute bit the old converter would count as missing, and the MissingOnly pass
  // below would replace it.
  QFile::setPermissions(folder.root + "Bin/Sox/QELMsox",
                        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  // Two files are already there, EQ.qlz and Bin/Sox/QELMsox, hence the minus 2.
  EXPECT_EQ(missingProgramFiles(folder).size(), programFolderFiles().size() - 2);

  EXPECT_EQ(installProgramFiles(files, folder, Refresh::MissingOnly), QStringList());
  EXPECT_EQ(read(folder.root + "Bin/Sox/QELMsox"), "old");
  EXPECT_EQ(read(folder.root + "Bin/Bs/r128gain"), "new Bin/Bs/r128gain");
  EXPECT_EQ(read(folder.root + "EQ.qlz"), "mine");
  EXPECT_EQ(missingProgramFiles(folder), QStringList());

  // A full refresh replaces the converter that the first pass kept, but the user's EQ.qlz must
  // survive this as well.
  EXPECT_EQ(installProgramFiles(files, folder, Refresh::All), QStringList());
  EXPECT_EQ(read(folder.root + "Bin/Sox/QELMsox"), "new Bin/Sox/QELMsox");
  EXPECT_EQ(read(folder.root + "EQ.qlz"), "mine");
  // The source files were written without an execute bit, so a fresh copy can only have gained it
  // from the installation step.
  for (const QString& f : programFolderFiles())
    EXPECT_EQ(QFileInfo(folder.root + f).isExecutable(), isProgramFileExecutable(f)) << f.toStdString();
}

TEST(ProgramFiles, ConverterThatLostItsExecuteBitCountsAsMissing) {
  Rig rig;
  const ProgramFiles& files = rig.files;
  const ProgramFolder& folder = rig.folder;
  // A complete installation first, so that the converter changed next is the single entry in the
  // missing list.
  ASSERT_EQ(installProgramFiles(files, folder, Refresh::MissingOnly), QStringList());
  QFile::setPermissions(folder.root + "Bin/Faad/QELMfaad", QFileDevice::ReadOwner | QFileDevice::WriteOwner);
  // Missing files are reported with the folder's root in front, not as the relative names
  // programFolderFiles() gives.
  EXPECT_EQ(missingProgramFiles(folder), QStringList{folder.root + "Bin/Faad/QELMfaad"});
  EXPECT_EQ(installProgramFiles(files, folder, Refresh::MissingOnly), QStringList());
  EXPECT_TRUE(QFileInfo(folder.root + "Bin/Faad/QELMfaad").isExecutable());
}

TEST(ProgramFiles, ProblemsNameTheFile) {
  Rig rig;
  const ProgramFiles& files = rig.files;
  // With no source folder at all there is one problem for the whole installation, not one per
  // file.
  EXPECT_EQ(installProgramFiles(ProgramFiles{}, rig.folder, Refresh::All).size(), 1);
  // A converter missing from the installation itself.
  ASSERT_TRUE(QFile::remove(files.root + "Bin/Mac/QELMmac"));
  // The problem must begin with the source path under share/, since that is where the file is
  // absent; the other files cause no entry.
  const QStringList problems = installProgramFiles(files, rig.folder, Refresh::All);
  ASSERT_EQ(problems.size(), 1);
  EXPECT_TRUE(problems[0].startsWith(files.root + "Bin/Mac/QELMmac")) << problems[0].toStdString();
}

}  // namespace
