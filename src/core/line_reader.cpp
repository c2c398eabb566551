/*
 * Pulls lines from a device while counting raw bytes and lines, and keeps the first breach of a
 * limit as a text. That text is also the failure flag: once it is set, next() returns false
 * without reading on.
 */
#include "core/line_reader.h"

namespace qelm {

LineReader::LineReader(QIODevice& device, qint64 maxBytes, int maxLineBytes)
    : device_(device), maxBytes_(maxBytes), maxLineBytes_(maxLineBytes) {}

bool LineReader::next(QByteArray* line) {
  if (failed() || device_.atEnd()) return false;
  // One byte more than the limit allows (plus the line end) tells a long line from a full one.
  QByteArray l = device_.readLine(qint64(maxLineBytes_) + 3);
  if (l.isEmpty()) return false;
  consumed_ += l.size();
  ++lineNumber_;
  if (consumed_ > maxBytes_) {
    why_ = QString("the file goes on past %1 bytes, more than this kind of file can hold").arg(maxBytes_);
    return false;
  }
  // LF goes before CR, since CR is last only then.
  if (l.endsWith('\n')) l.chop(1);
  if (l.endsWith('\r')) l.chop(1);
  // Measured without the line end: with a limit of 10, ten characters plus CR LF pass, eleven do
  // not.
  if (l.size() > maxLineBytes_) {
    why_ = QString("the line is longer than %1 characters").arg(maxLineBytes_);
    return false;
  }
  *line = std::move(l);
  return true;
}

bool LineReader::nextLatin1(QString* line) {
  QByteArray bytes;
  if (!next(&bytes)) return false;
  *line = QString::fromLatin1(bytes);
  return true;
}

QString sizeRefusal(const QIODevice& device, qint64 maxBytes, const QString& format) {
  // A sequential device has no size to ask for, so it is not refused here.
  if (device.isSequential() || device.size() <= maxBytes) return {};
  return QString("the file is %1 bytes, more than %2 can be (%3 bytes at most)")
      .arg(device.size())
      .arg(format)
      .arg(maxBytes);
}

QString oneLine(QString text) {
  // The pair goes first, so CR LF gives one blank, not two.
  text.replace("\r\n", " ");
  text.replace('\r', ' ');
  text.replace('\n', ' ');
  return text;
}

}  // namespace qelm
