// The checked write path: a file is replaced whole or not at all.
#include "core/atomic_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <functional>

#include "core/interruption.h"
#include "core/output_paths.h"
#include "support/small_disk.h"
#include "support/test_support.h"

using namespace qelm;

namespace {

// An unreadable file gives "<missing>" and not an empty array, so a lost file can't be mistaken
// for an empty one in a comparison.
QByteArray contents(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// The ASSERT macros leave only this helper, so the calling test goes on after a failure. The bytes
// are flushed when f closes on return.
void put(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  ASSERT_EQ(f.write(bytes), bytes.size());
}

// Everything in the folder, hidden files too.
QStringList entries(const QString& folder) {
  // Hidden is needed because the temporaries start with a dot. The fixed name order lets callers
  // compare the whole list, so a leftover of any name fails the test.
  return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

TEST(AtomicFile, ReplacesWholeAndKeepsPermissionsAndLinks) {
  QTemporaryDir dir;
  const QString target = dir.filePath("song.qlz");
  put(target, "old");
  QFile::setPermissions(target, QFileDevice::ReadOwner | QFileDevice::WriteOwner);

  AtomicFile file(target);
  ASSERT_TRUE(file.open());
  const QString temporary = file.temporaryPath();
  // A rename replaces a file in one step only within a single file system, hence the same folder.
  EXPECT_EQ(QFileInfo(temporary).absolutePath(), dir.path()) << "beside the target, for the rename";
  EXPECT_TRUE(QFileInfo(temporary).fileName().startsWith(".song."));
  EXPECT_TRUE(temporary.endsWith(".qlz")) << "a converter picks the format by the extension";
  ASSERT_TRUE(file.write(QByteArray("new ")) && file.write(QByteArray("content")));
  EXPECT_EQ(contents(target), "old") << "nothing changes before the commit";
  // 11 is the full size expected: 4 bytes from "new " and 7 from "content", summed over both
  // writes.
  ASSERT_TRUE(file.commit(11)) << file.errorString().toStdString();
  EXPECT_EQ(contents(target), "new content");
  // Qt reports the User flags for whoever runs the process. The test owns the file, so they join
  // the two Owner flags set earlier.
  EXPECT_EQ(QFile::permissions(target),
            QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser | QFileDevice::WriteUser);
  EXPECT_EQ(entries(dir.path()), QStringList{"song.qlz"});

  // A link is followed: the file it names is replaced, the link stays.
  ASSERT_TRUE(QFile::link(target, dir.filePath("link.qlz")));
  // Renaming over the link's own path would turn the link into a plain file, so the path must be
  // resolved before the temporary is made.
  ASSERT_TRUE(replaceFileContents(dir.filePath("link.qlz"), "through the link"));
  EXPECT_TRUE(QFileInfo(dir.filePath("link.qlz")).isSymLink());
  EXPECT_EQ(contents(target), "through the link");
}

TEST(AtomicFile, AnyFailureKeepsTheOldFileAndLeavesNoTemporary) {
  QTemporaryDir dir;
  const QString target = dir.filePath("keep.mp3");
  put(target, "previous");
  struct Case {
    const char* name;
    // Returns the result of the last step reached, which has to be false in each case.
    std::function<bool(AtomicFile&)> steps;
    const char* why;
  };
  const Case cases[] = {
      {"wrong size", [](AtomicFile& f) { return f.write(QByteArray("12345")) && f.commit(6); }, "holds 5 of 6 bytes"},
      {"check refuses",
       [](AtomicFile& f) {
         // With -1 the size is not what refuses the commit: the text returned by the check becomes
         // the error.
         return f.write(QByteArray("short")) && f.commit(-1, [](const QString&) { return QString("too short"); });
       },
       "too short"},
      {"temporary gone", [](AtomicFile& f) { return QFile::remove(f.temporaryPath()) && f.commit(); }, "gone"},
      {"not committed",
       [](AtomicFile& f) {
         // The write succeeds or not without effect on the case; the commit after discard() must
         // fail because no file is open any more.
         f.write(QByteArray("half"));
         f.discard();
         return f.commit();
       },
       "not open"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AtomicFile file(target);
    ASSERT_TRUE(file.open());
    EXPECT_FALSE(c.steps(file));
    EXPECT_TRUE(file.errorString().contains(c.why)) << file.errorString().toStdString();
    EXPECT_EQ(contents(target), "previous");
    // The AtomicFile is still alive here, so the failed commit itself must have cleaned up,
    // without help from the destructor.
    EXPECT_EQ(entries(dir.path()), QStringList{"keep.mp3"});
  }
  {
    // The block ends this object's life with neither commit() nor discard() called, before the
    // folder is listed.
    AtomicFile dropped(target);
    ASSERT_TRUE(dropped.open());
    ASSERT_TRUE(dropped.write(QByteArray("abandoned")));
  }
  EXPECT_EQ(entries(dir.path()), QStringList{"keep.mp3"}) << "the destructor discards";

  QString why;
  EXPECT_FALSE(replaceFileContents(dir.path(), "x", &why));
  EXPECT_EQ(why, "it is a folder");
  // The missing parent folder is reported and not created. The text in why must replace the one
  // from the call before.
  EXPECT_FALSE(replaceFileContents(dir.filePath("none/x.qlz"), "x", &why));
  EXPECT_TRUE(why.contains("does not exist")) << why.toStdString();
}

// A working file's copy in a working folder may be a second name of it; nothing else may.
TEST(AtomicFile, LinksOnlyBetweenWorkingFiles) {
  QTemporaryDir dir;
  const QString work = dir.filePath("work"), user = dir.filePath("music");
  ASSERT_TRUE(QDir().mkpath(work) && QDir().mkpath(user));
  // Registration is what makes files under this folder working files; the music folder stays
  // unregistered.
  interruption::addFolder(work);
  put(work + "/render.wav", "rendered");
  put(user + "/song.wav", "the user's");
  // Two names with one inode number are the same file, which holds here because both folders lie
  // on one file system. 0 stands for a failed stat.
  const auto inode = [](const QString& path) {
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_ino : ino_t(0);
  };
  struct Case {
    const char* name;
    QString source, target;
    bool linked;
  };
  const Case cases[] = {
      {"working file into its folder", work + "/render.wav", work + "/copy.wav", true},
      {"the user's file into a working folder", user + "/song.wav", work + "/song_sc.wav", false},
      {"a working file out to the user's folder", work + "/render.wav", user + "/out.wav", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AtomicFile file(c.target);
    ASSERT_TRUE(file.open());
    EXPECT_EQ(file.linkFrom(c.source), c.linked);
    // A refused link must leave the temporary usable, so the caller can fall back to copying the
    // bytes. After a successful link nothing is written before the commit.
    if (!c.linked) ASSERT_TRUE(file.write(contents(c.source))) << "still open for the bytes";
    ASSERT_TRUE(file.commit()) << file.errorString().toStdString();
    EXPECT_EQ(contents(c.target), contents(c.source));
    EXPECT_EQ(inode(c.target) == inode(c.source), c.linked);
    // A working file is replaced, never written in place: replacing the copy leaves the source.
    ASSERT_TRUE(replaceFileContents(c.target, "replaced"));
    // In the linked case both names share one inode, so writing in place would change the source
    // too. The replacement has to put a new file under the target's name.
    EXPECT_NE(contents(c.source), "replaced");
    // Removing the copy drops one name only, and leaves the folders as the final listings expect
    // them.
    ASSERT_TRUE(QFile::remove(c.target));
    EXPECT_TRUE(QFileInfo::exists(c.source));
  }
  EXPECT_EQ(entries(work), QStringList{"render.wav"}) << "no temporary left";
  EXPECT_EQ(entries(user), QStringList{"song.wav"});
  // The registration is not tied to any object in this test, so it has to be taken back by hand.
  interruption::removeFolder(work);
  EXPECT_FALSE(interruption::insideFolder(work + "/render.wav"));
}

TEST(AtomicFile, FullDiskKeepsTheOldFile) {
  QTemporaryDir dir;
  test::SmallDisk disk(dir.filePath("disk"), 256 * 1024);
  if (!disk.mounted()) GTEST_SKIP() << disk.why().toStdString();
  const QString target = disk.path() + "/qelm.ina";
  // Old and new file exist side by side during a save: 50000 + 100000 bytes fit into the 262144 of
  // the empty disk, so only the filler makes the saves fail.
  const QByteArray old(50000, 'o');
  put(target, old);
  // Room for part of the new file, then none at all: the two ways a save meets a full disk.
  for (const qint64 leave : {qint64(32768), qint64(0)}) {
    SCOPED_TRACE(leave);
    // With 32768 bytes left, the 100000-byte save breaks off partway; with 0 there is no room for
    // its data at all.
    ASSERT_TRUE(disk.fill(leave));
    QString why;
    EXPECT_FALSE(replaceFileContents(target, QByteArray(100000, 'n'), &why));
    EXPECT_TRUE(why.contains("No space left on device")) << why.toStdString();
    EXPECT_EQ(contents(target), old);
    EXPECT_EQ(entries(disk.path()), (QStringList{".filler", "qelm.ina"}));
    disk.unfill();
  }
  // With the filler gone the same save succeeds, so the failures above came from the lack of
  // space.
  EXPECT_TRUE(replaceFileContents(target, QByteArray(100000, 'n')));
  EXPECT_EQ(contents(target).size(), 100000);
}

TEST(OutputPaths, RefusesInputsFoldersAndWorkingFolders) {
  QTemporaryDir dir;
  ProgramFolder folder;
  folder.root = dir.filePath("home/");
  folder.run = "1-2-3";
  ensureProgramFolderLayout(folder);
  const QString input = dir.filePath("song.wav");
  put(input, "audio");
  ASSERT_TRUE(QFile::link(input, dir.filePath("alias.wav")));
  // A hard link has a path of its own and nothing to resolve, so only comparing the files'
  // identity reveals that it is the input.
  ASSERT_EQ(::link(QFile::encodeName(input).constData(), QFile::encodeName(dir.filePath("hard.wav")).constData()), 0);
  ASSERT_TRUE(QFile::link(folder.root + "Temp", dir.filePath("tempLink")));
  struct Case {
    QString output;
    const char* refusal;  // empty: allowed
  };
  // The folder "new" under tempLink doesn't exist, so the link must be resolved through the part
  // of the path that does. TempX shares its first letters with Temp but is another folder, so a
  // bare prefix comparison would wrongly refuse it.
  const Case cases[] = {
      {dir.filePath("out.wav"), ""},
      {dir.filePath("x/../song.wav"), "would replace the input file"},
      {dir.filePath("alias.wav"), "would replace the input file"},
      {dir.filePath("hard.wav"), "would replace the input file"},
      {dir.path(), "is a folder"},
      {folder.root + "Convert/x.wav", "working folder"},
      {folder.temp() + "/x.wav", "working folder"},
      {dir.filePath("tempLink/new/x.wav"), "working folder"},
      {folder.root + "TempX/x.wav", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.output.toStdString());
    const QString why = outputRefusal(c.output, {input}, folder);
    if (*c.refusal == 0)
      EXPECT_TRUE(why.isEmpty()) << why.toStdString();
    else
      EXPECT_TRUE(why.contains(c.refusal)) << why.toStdString();
  }
  // Paths are compared after cleaning, so "/a/./x.qlz" repeats "/a/x.qlz" and is returned as it
  // was spelled. The fourth entry repeats the same file and adds nothing; equal names in different
  // folders don't clash.
  EXPECT_EQ(repeatedOutputs({"/a/x.qlz", "/b/x.qlz", "/a/./x.qlz", "/a/x.qlz", "/b/y.qlz"}), QStringList{"/a/./x.qlz"});
}

}  // namespace
