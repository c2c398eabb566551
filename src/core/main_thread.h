#pragma once
// Handing work from a worker thread to a thread with an event loop (the main thread).

#include <QObject>
#include <functional>

namespace qelm {

// True on the main thread, and everywhere when there is no application.
bool isMainThread();

// Queues `fn` to run on `context`'s thread from its event loop; dropped when `context` is gone
// before it runs. Callable from any thread.
void postTo(QObject* context, std::function<void()> fn);

// Runs `fn` at once on the main thread (or without an application), else queues it to the main
// thread through `context` (the application when null).
void onMainThread(std::function<void()> fn, QObject* context = nullptr);

}  // namespace qelm
