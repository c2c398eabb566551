#pragma once
// The trigger recorder: pulls its input on a worker thread as fast as the chain delivers and
// writes it through a wave writer. The hooks of the chain run on that thread; onStop reaches the
// owner's thread queued, once per run, whether the input ended or stop() was called.

#include <QObject>
#include <atomic>
#include <functional>
#include <thread>

#include "audio/audio_source.h"
#include "audio/wave_writer.h"

namespace qelm {

class TriggerRecorder {
 public:
  TriggerRecorder();
  ~TriggerRecorder();
  TriggerRecorder(const TriggerRecorder&) = delete;
  TriggerRecorder& operator=(const TriggerRecorder&) = delete;

  void setInput(AudioSource* input) { input_ = input; }
  AudioSource* input() const { return input_; }
  void setOutput(WaveWriter* writer) { writer_ = writer; }

  // Opens the writer if needed and starts pulling. False (with error()) when the file cannot be made.
  bool start();
  // Asks the worker to end after its current block and waits for it.
  void stop();
  // Stops and closes the writer.
  void close();
  bool isRunning() const { return running_.load(); }
  QString error() const { return error_; }

  // Worker thread, after each block is pulled and before it is written.
  std::function<void(Sample* data, int bytes)> onBufferFilled;
  // Worker thread, when the input has run dry: true reads on (the last control step rewound it).
  std::function<bool()> onInputEnded;
  // The owner's thread, queued.
  std::function<void()> onStop;

 private:
  void run(int generation);
  int generation_ = 0;  // owner's thread only
  AudioSource* input_ = nullptr;
  WaveWriter* writer_ = nullptr;
  QObject context_;  // lives on the owner's thread: onStop is delivered there
  std::thread worker_;
  std::atomic<bool> running_{false};
  std::atomic<bool> stopRequested_{false};
  QString error_;
};

}  // namespace qelm
