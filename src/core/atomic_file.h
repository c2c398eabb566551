#pragma once
// The one way the program replaces a file. Every file the program writes for the user to keep
// (options, analyzer and full data files, lists, documents, deliverables, converter outputs and
// copies) goes through it, so that a full disk, a failing device or an interruption never leaves a
// truncated file under the real name and never costs the file that was there before.
//
//   AtomicFile file(target);
//   if (!file.open() || !file.write(bytes) || !file.commit())
//     report(target, file.errorString());      // the old target is untouched
//
// open() creates a temporary in the target's own folder (hidden, the target's name and a random
// part, the target's extension last, so that a converter writing it picks the right format).
// write() checks that every byte went out. commit() closes the file, syncs it to the device,
// compares its size with `expectedSize` when one is given, runs the caller's check of the content
// (for example the length of a converter's output), and only then renames it over the target and
// syncs the folder. Any failure removes the temporary and leaves the target as it was; the
// destructor discards a temporary that was not committed.
//
// A program that writes the file itself (an external converter) is given temporaryPath() between
// open() and commit(). Temporaries are registered with the interruption handling
// (core/interruption.h) while they exist, so an interrupted run removes them too.
//
// A target inside a run's working folder (see interruption::addFolder) is a working file that does
// not outlive the run: it is still renamed into place whole, but not synced to the device.
//
// The target may not be a folder, and its folder must exist. A target that is a symbolic link is
// replaced where the link points. An existing target's permissions carry over to the new file.

#include <QByteArray>
#include <QString>
#include <functional>

namespace qelm {

class AtomicFile {
 public:
  // Looks at the finished temporary; returns an empty text when it is good, otherwise why not.
  using Check = std::function<QString(const QString& temporary)>;

  explicit AtomicFile(const QString& target);
  ~AtomicFile();
  AtomicFile(const AtomicFile&) = delete;
  AtomicFile& operator=(const AtomicFile&) = delete;

  bool open();
  bool write(const char* data, qint64 size);
  bool write(const QByteArray& bytes) { return write(bytes.constData(), bytes.size()); }
  // Instead of writing: the temporary becomes a second name of `source` (a hard link, no byte
  // copied). Only between working files: both must lie in a run's working folders, where files
  // are replaced, never written in place. False, with the temporary still open and empty, when it
  // cannot be (another file system, one without links).
  bool linkFrom(const QString& source);
  // expectedSize < 0: any size.
  bool commit(qint64 expectedSize = -1, const Check& check = {});
  // Removes the temporary; the target stays as it was.
  void discard();

  bool isOpen() const { return !temporary_.isEmpty(); }
  QString target() const { return target_; }
  QString temporaryPath() const { return temporary_; }
  // Why the latest step failed, in words ("No space left on device").
  QString errorString() const { return error_; }

 private:
  bool fail(const QString& why);
  QString target_;
  QString temporary_;
  QString error_;
  int fd_ = -1;
};

// Replaces target with bytes through AtomicFile; false with *why set when it failed.
bool replaceFileContents(const QString& target, const QByteArray& bytes, QString* why = nullptr);

}  // namespace qelm
