#pragma once
// Reads the lines of a text file one at a time, within limits: a file of the system's own formats
// has a known greatest size, so a longer line or a larger file is refused before it is read whole.

#include <QByteArray>
#include <QIODevice>
#include <QString>

namespace qelm {

class LineReader {
 public:
  // Lines end in LF, a CR before it is dropped; a last line without LF still counts.
  LineReader(QIODevice& device, qint64 maxBytes, int maxLineBytes);

  // The next line's bytes; false at the end and on a refusal (then failed() and why()).
  bool next(QByteArray* line);
  // The next line as Latin-1 text (the analyzer and full data files' 8-bit code page).
  bool nextLatin1(QString* line);

  int lineNumber() const { return lineNumber_; }  // 1-based number of the line given last
  bool failed() const { return !why_.isEmpty(); }
  const QString& why() const { return why_; }

 private:
  QIODevice& device_;
  qint64 maxBytes_;
  int maxLineBytes_;
  qint64 consumed_ = 0;
  int lineNumber_ = 0;
  QString why_;
};

// "The file is N bytes, more than a FORMAT can be" when the open device is larger than maxBytes.
QString sizeRefusal(const QIODevice& device, qint64 maxBytes, const QString& format);

// A text stored on a line of a line-based file: CR and LF become blanks, so a name never ends its
// line early.
QString oneLine(QString text);

}  // namespace qelm
