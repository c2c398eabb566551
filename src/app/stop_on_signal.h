#pragma once
// SIGINT and SIGTERM during a headless command: the handler only writes to a pipe, and the event
// loop then runs `stop` (the command's own stop, as the Stop button would). Restored on destruction.

#include <QSocketNotifier>
#include <functional>
#include <memory>

namespace qelm {

class StopOnSignal {
 public:
  explicit StopOnSignal(std::function<void(int signal)> stop);
  ~StopOnSignal();
  StopOnSignal(const StopOnSignal&) = delete;
  StopOnSignal& operator=(const StopOnSignal&) = delete;
  // The signal caught, 0 when none.
  int caught() const;

 private:
  std::function<void(int)> stop_;
  bool stopping_ = false;  // the stop has run: it runs once
  std::unique_ptr<QSocketNotifier> notifier_;
};

}  // namespace qelm
