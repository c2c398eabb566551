#include "core/interruption.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSet>
#include <QSocketNotifier>
#include <cerrno>
#include <cstdio>
#include <mutex>
#include <set>

namespace qelm::interruption {

namespace {

struct Registry {
  std::mutex mutex;
  QSet<QString> temporaries;
  QSet<QString> folders;
  std::set<long long> groups;
};

Registry& registry() {
  static Registry r;
  return r;
}

int signalPipe[2] = {-1, -1};

// Only what is safe in a signal handler: the main thread's event loop does the rest.
void onSignal(int signal) {
  const int saved = errno;
  const unsigned char byte = static_cast<unsigned char>(signal);
  [[maybe_unused]] const ssize_t n = ::write(signalPipe[1], &byte, 1);
  errno = saved;
}

void handleSignal(int signal) {
  cleanUp();
  std::fprintf(stderr, "\nsonvarra: interrupted (%s); temporary and partial files removed, existing files kept\n",
               signal == SIGINT    ? "SIGINT"
               : signal == SIGTERM ? "SIGTERM"
                                   : "signal");
  std::fflush(stderr);
  ::_exit(128 + signal);
}

}  // namespace

void addTemporary(const QString& path) {
  std::lock_guard lock(registry().mutex);
  registry().temporaries.insert(path);
}

void removeTemporary(const QString& path) {
  std::lock_guard lock(registry().mutex);
  registry().temporaries.remove(path);
}

void addFolder(const QString& path) {
  std::lock_guard lock(registry().mutex);
  registry().folders.insert(path);
}

void removeFolder(const QString& path) {
  std::lock_guard lock(registry().mutex);
  registry().folders.remove(path);
}

bool insideFolder(const QString& path) {
  const QString clean = QDir::cleanPath(QDir(path).absolutePath());
  std::lock_guard lock(registry().mutex);
  for (const QString& folder : registry().folders) {
    const QString f = QDir::cleanPath(QDir(folder).absolutePath());
    if (clean.startsWith(f) && clean.size() > f.size() && clean[f.size()] == '/') return true;
  }
  return false;
}

void cleanUp() {
  Registry& r = registry();
  std::set<long long> groups;
  QSet<QString> temporaries, folders;
  {
    std::lock_guard lock(r.mutex);
    groups.swap(r.groups);
    temporaries.swap(r.temporaries);
    folders.swap(r.folders);
  }
  // The children first: a converter still writing would otherwise recreate what is removed.
  for (long long pid : groups) {
    ::kill(-pid_t(pid), SIGKILL);
    ::kill(pid_t(pid), SIGKILL);
  }
  // Reaped here, so that none is left behind even for a moment; a child stuck in the kernel is
  // not waited for longer than two seconds.
  for (long long pid : groups) {
    for (int tries = 0; tries < 200; ++tries) {
      int status = 0;
      const pid_t done = ::waitpid(pid_t(pid), &status, WNOHANG);
      if (done != 0 && !(done < 0 && errno == EINTR)) break;
      ::usleep(10000);
    }
  }
  for (const QString& path : temporaries) QFile::remove(path);
  for (const QString& path : folders) QDir(path).removeRecursively();
}

void installSignalHandling() {
  if (signalPipe[0] >= 0 || !QCoreApplication::instance()) return;
  if (::pipe2(signalPipe, O_CLOEXEC | O_NONBLOCK) != 0) return;
  auto* notifier = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, QCoreApplication::instance());
  QObject::connect(notifier, &QSocketNotifier::activated, [] {
    unsigned char byte = 0;
    if (::read(signalPipe[0], &byte, 1) == 1) handleSignal(byte);
  });
  struct sigaction action {};
  action.sa_handler = onSignal;
  sigemptyset(&action.sa_mask);
  // A second signal of the same kind takes the default action: the user insists.
  action.sa_flags = SA_RESTART | SA_RESETHAND;
  ::sigaction(SIGINT, &action, nullptr);
  ::sigaction(SIGTERM, &action, nullptr);
}

namespace {
void endWithParent(QProcess& process, bool ownGroup, int signal) {
  const pid_t parent = ::getpid();
  process.setChildProcessModifier([parent, ownGroup, signal] {
    if (ownGroup) ::setpgid(0, 0);
    ::prctl(PR_SET_PDEATHSIG, signal);
    // The parent may have died before the line above took effect.
    if (::getppid() != parent) ::_exit(127);
  });
}
}  // namespace

void prepareChildProcess(QProcess& process) { endWithParent(process, true, SIGKILL); }

void prepareWorkerProcess(QProcess& process) { endWithParent(process, false, SIGTERM); }

ChildGroup::ChildGroup(const QProcess& process) : pid_(process.processId()) {
  if (pid_ <= 0) return;
  std::lock_guard lock(registry().mutex);
  registry().groups.insert(pid_);
}

ChildGroup::~ChildGroup() {
  if (pid_ <= 0) return;
  std::lock_guard lock(registry().mutex);
  registry().groups.erase(pid_);
}

}  // namespace qelm::interruption
