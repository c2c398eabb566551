/*
 * Appends a line of control name, tab and value to a log file that the first call opens and later
 * calls share under a mutex, or does nothing when no file is open.
 */
#include "core/control_trace.h"

#include <QCryptographicHash>
#include <QFile>
#include <QRegularExpression>
#include <QTextStream>
#include <memory>
#include <mutex>

#include "core/control.h"

namespace qelm {

namespace {

struct Trace {
  std::mutex mutex;
  std::unique_ptr<QFile> file;
  Trace() {
    const QByteArray path = qgetenv("SONVARRA_TRACE_CONTROLS");
    if (path.isEmpty()) return;
    file = std::make_unique<QFile>(QString::fromLocal8Bit(path));
    // A file that cannot be opened leaves the pointer null, which turns recording off for the rest
    // of the run.
    if (!file->open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered)) file.reset();
  }
};

Trace& trace() {
  static Trace t;
  return t;
}

}  // namespace

void traceControlChange(const Control& control) {
  Trace& t = trace();
  if (!t.file) return;
  QString value = control.valueText();
  if (value.size() > 120 || value.contains('\n')) {
    // Clock times and dates in a grid or a memo would make every run differ.
    static const QRegularExpression times("\\d{1,2}:\\d{2}(:\\d{2})?|\\d{4}-\\d{2}-\\d{2}|\\d{1,2}/\\d{1,2}/\\d{2,4}");
    // With the pattern above, 9:05 and 12:30:45 both become T, so texts that differ only there
    // hash alike.
    value =
        "md5 " + QCryptographicHash::hash(QString(value).replace(times, "T").toUtf8(), QCryptographicHash::Md5).toHex();
  }
  const QString who = control.name().isEmpty() ? control.page() + "/" + control.caption() : control.name();
  const QByteArray line = (who + "\t" + value + "\n").toUtf8();
  std::lock_guard lock(t.mutex);
  t.file->write(line);
}

}  // namespace qelm
