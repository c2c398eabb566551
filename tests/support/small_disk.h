#pragma once
// A small file system for full-disk tests: a tmpfs mounted on a folder while the test runs. Only
// root may mount; elsewhere mounted() is false and why() says so, for GTEST_SKIP.

#include <QString>

namespace qelm::test {

class SmallDisk {
 public:
  // Mounts a tmpfs of `bytes` on `folder` (created when missing).
  SmallDisk(const QString& folder, qint64 bytes);
  ~SmallDisk();
  SmallDisk(const SmallDisk&) = delete;
  SmallDisk& operator=(const SmallDisk&) = delete;

  bool mounted() const { return mounted_; }
  QString why() const { return why_; }
  QString path() const { return folder_; }
  // Takes all free space, then gives `leave` bytes back (whole pages); false when it cannot.
  bool fill(qint64 leave = 0);
  // Frees what fill() took.
  void unfill();

 private:
  QString folder_;
  QString why_;
  bool mounted_ = false;
};

}  // namespace qelm::test
