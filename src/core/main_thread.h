#pragma once
// Handing work from a worker thread to a thread with an event loop (the main thread).

#include <QObject>
#include <atomic>
#include <cstdint>
#include <functional>

namespace qelm {

// True on the main thread, and everywhere when there is no application.
bool isMainThread();

// Queues `fn` to run on `context`'s thread from its event loop; dropped when `context` is gone
// before it runs. Callable from any thread. Allocates: for events that come once (a render's end);
// what a pulling thread asks again and again goes through a MainThreadCall. On the main thread the
// calls requested before the post run first, so `fn` sees what they show.
void postTo(QObject* context, std::function<void()> fn);

// What a pulling thread (a render, the sound card's pull) asks the main thread to do, without
// allocating or locking: a request goes into one fixed lock-free queue, which the main thread
// empties in the order of the requests at its poll (while a chain is pulled, see
// keepMainThreadCallsAwake), before each call posted with postTo, and on runRequestedCalls().
// Requested on the main thread, a call runs at once. A receiver is made, destroyed and run on the
// main thread; requests for one that is gone are dropped.
class MainThreadReceiver {
 public:
  MainThreadReceiver();
  virtual ~MainThreadReceiver();
  MainThreadReceiver(const MainThreadReceiver&) = delete;
  MainThreadReceiver& operator=(const MainThreadReceiver&) = delete;

 protected:
  bool queue(const char* text);  // false when the queue is full (the request is dropped)
  virtual void deliver(const char* text) = 0;

 private:
  friend void runRequestedCalls();
  std::uint64_t id_;
};

// A refresh: waits in the queue at most once, however often it is requested meanwhile.
class MainThreadCall final : public MainThreadReceiver {
 public:
  explicit MainThreadCall(std::function<void()> fn) : fn_(std::move(fn)) {}
  void request();

 private:
  void deliver(const char*) override;
  std::function<void()> fn_;
  std::atomic<bool> pending_{false};
};

// Texts for one receiver (status lines), each request delivered in order. A text must live as
// long as the program (a literal).
class MainThreadTexts final : public MainThreadReceiver {
 public:
  explicit MainThreadTexts(std::function<void(const char*)> fn) : fn_(std::move(fn)) {}
  void request(const char* text);

 private:
  void deliver(const char* text) override { fn_(text); }
  std::function<void(const char*)> fn_;
};

// Main thread: while any holder keeps them awake, the requested calls run at a short poll.
void keepMainThreadCallsAwake(const void* holder, bool awake);
// Main thread: runs every requested call now.
void runRequestedCalls();

// Runs `fn` at once on the main thread (or without an application), else queues it to the main
// thread through `context` (the application when null).
void onMainThread(std::function<void()> fn, QObject* context = nullptr);

}  // namespace qelm
