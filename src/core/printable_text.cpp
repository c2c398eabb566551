#include "core/printable_text.h"

#include <QList>

namespace qelm {

QString printableText(const QString& text) {
  QString shown;
  shown.reserve(text.size());
  for (const char32_t c : text.toUcs4()) {
    if (c == 0)
      shown += "\\0";
    else if (c == '\t')
      shown += "\\t";
    else if (c == '\r')
      shown += "\\r";
    else if (c == '\n')
      shown += "\\n";
    else if (c < 0x100 && !QChar::isPrint(c))  // the C0 and C1 controls and DEL
      shown += QString("\\x%1").arg(uint(c), 2, 16, QChar('0'));
    else if (!QChar::isPrint(c))  // bidirectional overrides, separators, unassigned code points
      shown += QString("\\u{%1}").arg(uint(c), 4, 16, QChar('0'));
    else
      shown += QString::fromUcs4(&c, 1);
  }
  return shown;
}

}  // namespace qelm
