#pragma once
// What an interrupted run leaves behind: nothing. Work that creates something it must not leave
// (a temporary beside a file being replaced, a run's working folders, a converter running as a
// child process) registers it here while it exists. When the run is interrupted (SIGINT, SIGTERM,
// or the window closed during work) `cleanUp()` stops the registered children's process groups,
// removes the temporaries and the folders; the files they were to replace stay as they were.
//
// The signals are taken on the main thread through the event loop: long work processes pending
// events between blocks, so an interruption is handled within one block. A second signal of the
// same kind ends the process at once (children still die with it, see `prepareChildProcess`).

#include <QString>

class QProcess;

namespace qelm {

namespace interruption {

// Temporaries (files) and working folders removed by cleanUp(). Thread-safe.
void addTemporary(const QString& path);
void removeTemporary(const QString& path);
void addFolder(const QString& path);
void removeFolder(const QString& path);
// True when `path` lies inside a registered working folder: nothing there outlives the run.
bool insideFolder(const QString& path);

// Stops the registered child process groups, removes the temporaries and folders. Safe to call
// more than once; what it removed is forgotten.
void cleanUp();

// Takes SIGINT and SIGTERM: cleanUp(), a line on stderr, then the process ends with 128 + the
// signal's number (130, 143). Needs the application object; installing twice is harmless.
void installSignalHandling();

// For a QProcess about to start: the child gets a process group of its own (so a Ctrl-C to the
// terminal reaches only this program, which then stops the child itself) and is killed when this
// program dies, however it dies.
void prepareChildProcess(QProcess& process);

// For a QProcess about to start a worker of this program: it stays in this program's process group
// (a Ctrl-C reaches it as well) and gets SIGTERM when this program dies, however it dies, so that it
// stops and cleans up as on an interruption instead of running on as an orphan.
void prepareWorkerProcess(QProcess& process);

// Registers a started child's process group for cleanUp() for as long as it lives.
class ChildGroup {
 public:
  explicit ChildGroup(const QProcess& process);
  ~ChildGroup();
  ChildGroup(const ChildGroup&) = delete;
  ChildGroup& operator=(const ChildGroup&) = delete;

 private:
  long long pid_ = 0;
};

}  // namespace interruption

}  // namespace qelm
