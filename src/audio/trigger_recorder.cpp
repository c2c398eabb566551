/*
 * Runs a pull, hook and write loop per start() on a worker thread, until a stop request, an
 * exhausted input or a failed write. The worker then queues a call to the context's thread, which
 * joins it and raises onStop unless a newer run has started. The generation number ties that call
 * to its run.
 */
#include "audio/trigger_recorder.h"

#include <vector>

#include "core/main_thread.h"

namespace qelm {

TriggerRecorder::TriggerRecorder() = default;

TriggerRecorder::~TriggerRecorder() {
  stopRequested_ = true;
  if (worker_.joinable()) worker_.join();
}

bool TriggerRecorder::start() {
  stop();
  error_.clear();
  if (!input_ || !writer_) {
    error_ = "the recorder has no input or no output";
    return false;
  }
  if (!writer_->open()) {
    error_ = writer_->lastError();
    return false;
  }
  // stop() above left this set; still set, it would end the new loop before its first read.
  stopRequested_ = false;
  running_ = true;
  const int run = ++generation_;
  worker_ = std::thread([this, run] { this->run(run); });
  return true;
}

void TriggerRecorder::run(int generation) {
  std::vector<Sample> block(std::size_t(kBlockFrames) * 2);
  while (!stopRequested_.load()) {
    const int got = input_->read(block.data(), kBlockFrames);
    if (got <= 0) {
      if (!stopRequested_.load() && onInputEnded && onInputEnded()) continue;
      break;
    }
    if (onBufferFilled) onBufferFilled(block.data(), got * kFrameBytes);
    if (!writer_->write(block.data(), got)) {
      error_ = writer_->lastError();
      break;
    }
  }
  running_ = false;
  postTo(&context_, [this, generation] {
    // A run replaced by a newer one before its end was delivered says nothing.
    if (generation != generation_) return;
    if (worker_.joinable()) worker_.join();
    if (onStop) onStop();
  });
}

void TriggerRecorder::stop() {
  stopRequested_ = true;
  // A hook calling this on the worker only sets the flag, since a thread cannot join itself.
  if (worker_.joinable() && worker_.get_id() != std::this_thread::get_id()) worker_.join();
}

void TriggerRecorder::close() {
  stop();
  if (writer_) writer_->stop();
}

}  // namespace qelm
