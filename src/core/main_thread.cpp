#include "core/main_thread.h"

#include <QCoreApplication>
#include <QPointer>
#include <QThread>
#include <QTimer>
#include <array>
#include <set>
#include <unordered_map>

#if defined(__SANITIZE_THREAD__)
#define QELM_TSAN 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define QELM_TSAN 1
#endif
#endif

#ifdef QELM_TSAN
extern "C" {
void __tsan_acquire(void* addr);
void __tsan_release(void* addr);
void __tsan_ignore_thread_begin();
void __tsan_ignore_thread_end();
}
#endif

namespace qelm {
namespace {
#ifdef QELM_TSAN
// Qt is not instrumented: a queued call is handed over under the receiving thread's event-queue
// lock, which ThreadSanitizer cannot see. This stands for that lock: the poster releases it, the
// queued call acquires it first. Qt's own bookkeeping of the call (made by the poster, run and
// freed by the receiver) is left out of the check.
char eventQueueLock;
#endif

// A bounded lock-free queue for many producers and one consumer: each cell's sequence number says
// whether it is free for the producer at that position or filled for the consumer.
class RequestQueue {
 public:
  struct Item {
    std::uint64_t receiver = 0;
    const char* text = nullptr;
  };
  RequestQueue() {
    for (std::size_t i = 0; i < kCells; ++i) cells_[i].sequence.store(i, std::memory_order_relaxed);
  }
  bool push(const Item& item) {
    std::size_t at = in_.load(std::memory_order_relaxed);
    for (;;) {
      Cell& c = cells_[at & (kCells - 1)];
      const std::size_t sequence = c.sequence.load(std::memory_order_acquire);
      const auto lead = std::intptr_t(sequence) - std::intptr_t(at);
      if (lead == 0) {
        if (in_.compare_exchange_weak(at, at + 1, std::memory_order_relaxed)) {
          c.item = item;
          c.sequence.store(at + 1, std::memory_order_release);
          return true;
        }
      } else if (lead < 0) {
        return false;  // full
      } else {
        at = in_.load(std::memory_order_relaxed);
      }
    }
  }
  // The one consumer.
  bool pop(Item& item) {
    Cell& c = cells_[out_ & (kCells - 1)];
    if (std::intptr_t(c.sequence.load(std::memory_order_acquire)) - std::intptr_t(out_ + 1) < 0) return false;
    item = c.item;
    c.sequence.store(out_ + kCells, std::memory_order_release);
    ++out_;
    return true;
  }

 private:
  static constexpr std::size_t kCells = 4096;
  struct Cell {
    std::atomic<std::size_t> sequence;
    Item item;
  };
  std::array<Cell, kCells> cells_;
  alignas(64) std::atomic<std::size_t> in_{0};
  alignas(64) std::size_t out_ = 0;
};

constexpr int kPollMs = 10;

// The queue and what the main thread keeps of it.
struct Requests {
  RequestQueue queue;
  std::uint64_t lastId = 0;
  std::unordered_map<std::uint64_t, MainThreadReceiver*> receivers;
  std::set<const void*> awake;
  QPointer<QTimer> poll;
};

Requests& requests() {
  static Requests r;
  return r;
}
}  // namespace

MainThreadReceiver::MainThreadReceiver() : id_(++requests().lastId) {
  isMainThread();  // so that a pulling thread's requests compare thread ids only
  requests().receivers.emplace(id_, this);
}

MainThreadReceiver::~MainThreadReceiver() { requests().receivers.erase(id_); }

bool MainThreadReceiver::queue(const char* text) { return requests().queue.push({id_, text}); }

void MainThreadCall::request() {
  if (isMainThread()) {
    fn_();
    return;
  }
  if (pending_.exchange(true, std::memory_order_acq_rel)) return;
  if (!queue(nullptr)) pending_.store(false, std::memory_order_release);
}

void MainThreadCall::deliver(const char*) {
  pending_.store(false, std::memory_order_release);
  fn_();
}

void MainThreadTexts::request(const char* text) {
  if (isMainThread())
    fn_(text);
  else
    queue(text);
}

void runRequestedCalls() {
  Requests& r = requests();
  RequestQueue::Item item;
  while (r.queue.pop(item)) {
    const auto found = r.receivers.find(item.receiver);
    if (found != r.receivers.end()) found->second->deliver(item.text);
  }
}

void keepMainThreadCallsAwake(const void* holder, bool awake) {
  Requests& r = requests();
  if (awake) {
    r.awake.insert(holder);
  } else {
    r.awake.erase(holder);
    runRequestedCalls();
  }
  QCoreApplication* app = QCoreApplication::instance();
  if (!app) return;
  if (!r.poll) {
    r.poll = new QTimer(app);
    QObject::connect(r.poll, &QTimer::timeout, [] { runRequestedCalls(); });
  }
  if (r.awake.empty())
    r.poll->stop();
  else if (!r.poll->isActive())
    r.poll->start(kPollMs);
}

void postTo(QObject* context, std::function<void()> fn) {
#ifdef QELM_TSAN
  __tsan_release(&eventQueueLock);
  __tsan_ignore_thread_begin();
  QMetaObject::invokeMethod(
      context,
      [fn = std::move(fn)] {
        __tsan_acquire(&eventQueueLock);
        if (isMainThread()) runRequestedCalls();
        fn();
      },
      Qt::QueuedConnection);
  __tsan_ignore_thread_end();
#else
  QMetaObject::invokeMethod(
      context,
      [fn = std::move(fn)] {
        if (isMainThread()) runRequestedCalls();
        fn();
      },
      Qt::QueuedConnection);
#endif
}

namespace {
// The main thread's id, once the main thread has asked: comparing ids allocates nothing, where the
// first QThread::currentThread() on a thread Qt did not start makes that thread's record.
std::atomic<Qt::HANDLE> mainThreadId{nullptr};
}  // namespace

bool isMainThread() {
  QCoreApplication* app = QCoreApplication::instance();
  if (!app) return true;
  const Qt::HANDLE known = mainThreadId.load(std::memory_order_acquire);
  if (known) return QThread::currentThreadId() == known;
  const bool main = QThread::currentThread() == app->thread();
  if (main) mainThreadId.store(QThread::currentThreadId(), std::memory_order_release);
  return main;
}

void onMainThread(std::function<void()> fn, QObject* context) {
  if (isMainThread()) {
    fn();
    return;
  }
  postTo(context ? context : QCoreApplication::instance(), std::move(fn));
}

}  // namespace qelm
