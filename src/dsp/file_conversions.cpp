/*
 * Runs a function on the application's thread: directly when already there or without an
 * application, otherwise queued.
 */
#include "dsp/file_conversions.h"

#include <QCoreApplication>
#include <QThread>

namespace qelm {

void onMainThread(std::function<void()> fn) {
  QCoreApplication* app = QCoreApplication::instance();
  if (!app || QThread::currentThread() == app->thread()) {
    fn();
    return;
  }
  QMetaObject::invokeMethod(app, std::move(fn), Qt::QueuedConnection);
}

}  // namespace qelm
