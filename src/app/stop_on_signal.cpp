/*
 * Turns SIGINT and SIGTERM into a single call of the stop callback on the event loop: onSignal()
 * records the number and writes a byte, which wakes the notifier's lambda.
 */
#include "app/stop_on_signal.h"

#include <sys/socket.h>
#include <unistd.h>

#include <csignal>

namespace qelm {

namespace {
int signalPipe[2] = {-1, -1};
volatile std::sig_atomic_t caughtSignal = 0;

void onSignal(int sig) {
  caughtSignal = sig;
  const char c = 1;
  if (signalPipe[1] >= 0) (void)!::write(signalPipe[1], &c, 1);
}
}  // namespace

StopOnSignal::StopOnSignal(std::function<void(int)> stop) : stop_(std::move(stop)) {
  caughtSignal = 0;
  // The pair belongs to the process and stays open, so a later instance reuses it.
  if (signalPipe[0] < 0) ::socketpair(AF_UNIX, SOCK_STREAM, 0, signalPipe);
  notifier_ = std::make_unique<QSocketNotifier>(signalPipe[0], QSocketNotifier::Read);
  QObject::connect(notifier_.get(), &QSocketNotifier::activated, [this] {
    char c;
    (void)!::read(signalPipe[0], &c, 1);
    // A second signal (a worker hears its parent's and its process group's) asks for the same stop.
    if (stop_ && !stopping_) {
      stopping_ = true;
      stop_(int(caughtSignal));
    }
  });
  // The handlers go in last, so a signal they catch finds the pair and the notifier ready.
  struct sigaction sa {};
  sa.sa_handler = onSignal;
  sigemptyset(&sa.sa_mask);
  ::sigaction(SIGINT, &sa, nullptr);
  ::sigaction(SIGTERM, &sa, nullptr);
}

StopOnSignal::~StopOnSignal() {
  ::signal(SIGINT, SIG_DFL);
  ::signal(SIGTERM, SIG_DFL);
}

int StopOnSignal::caught() const { return int(caughtSignal); }

}  // namespace qelm
