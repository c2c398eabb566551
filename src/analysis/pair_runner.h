#pragma once
// Runs two jobs at once on the two cores: one on the calling thread, one on a worker thread that
// lives as long as the runner, so a job costs no thread start.

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace qelm {

class PairRunner {
 public:
  // useWorker = false runs both jobs on the calling thread, one after the other.
  explicit PairRunner(bool useWorker = true);
  ~PairRunner();
  PairRunner(const PairRunner&) = delete;
  PairRunner& operator=(const PairRunner&) = delete;

  void run(const std::function<void()>& here, const std::function<void()>& there);

 private:
  void loop();
  std::mutex mutex_;
  std::condition_variable wake_, done_;
  const std::function<void()>* job_ = nullptr;
  bool busy_ = false, quit_ = false;
  std::thread worker_;
};

}  // namespace qelm
