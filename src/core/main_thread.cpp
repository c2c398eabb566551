#include "core/main_thread.h"

#include <QCoreApplication>
#include <QThread>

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
}  // namespace

void postTo(QObject* context, std::function<void()> fn) {
#ifdef QELM_TSAN
  __tsan_release(&eventQueueLock);
  __tsan_ignore_thread_begin();
  QMetaObject::invokeMethod(
      context,
      [fn = std::move(fn)] {
        __tsan_acquire(&eventQueueLock);
        fn();
      },
      Qt::QueuedConnection);
  __tsan_ignore_thread_end();
#else
  QMetaObject::invokeMethod(context, std::move(fn), Qt::QueuedConnection);
#endif
}

bool isMainThread() {
  QCoreApplication* app = QCoreApplication::instance();
  return !app || QThread::currentThread() == app->thread();
}

void onMainThread(std::function<void()> fn, QObject* context) {
  if (isMainThread()) {
    fn();
    return;
  }
  postTo(context ? context : QCoreApplication::instance(), std::move(fn));
}

}  // namespace qelm
