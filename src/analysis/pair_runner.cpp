/*
 * Passes one job to a waiting worker thread through job_ and busy_, both guarded by mutex_, runs
 * the other job itself and then waits for busy_ to fall.
 */
#include "analysis/pair_runner.h"

namespace qelm {

PairRunner::PairRunner(bool useWorker) {
  if (useWorker) worker_ = std::thread([this] { loop(); });
}

PairRunner::~PairRunner() {
  if (!worker_.joinable()) return;
  {
    std::lock_guard<std::mutex> l(mutex_);
    quit_ = true;
  }
  wake_.notify_one();
  worker_.join();
}

void PairRunner::run(const std::function<void()>& here, const std::function<void()>& there) {
  if (!worker_.joinable()) {
    here();
    there();
    return;
  }
  {
    std::lock_guard<std::mutex> l(mutex_);
    // Just the address is kept, so the function must stay alive until the worker has run it.
    job_ = &there;
    busy_ = true;
  }
  wake_.notify_one();
  here();
  std::unique_lock<std::mutex> l(mutex_);
  done_.wait(l, [this] { return !busy_; });
}

void PairRunner::loop() {
  std::unique_lock<std::mutex> l(mutex_);
  for (;;) {
    wake_.wait(l, [this] { return quit_ || busy_; });
    if (quit_) return;
    const std::function<void()>* job = job_;
    // Released during the job, so that run() can lock the mutex and wait.
    l.unlock();
    (*job)();
    l.lock();
    busy_ = false;
    job_ = nullptr;
    done_.notify_one();
  }
}

}  // namespace qelm
