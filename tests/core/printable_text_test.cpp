#include "core/printable_text.h"

#include <gtest/gtest.h>

using namespace qelm;

// Control characters become visible escapes; printable text of any script stays as it is.
TEST(PrintableText, EscapesWhatATerminalWouldObey) {
  struct Case {
    QString text;
    const char* shown;
  };
  const Case cases[] = {
      {"QELM ANALYZER FILE 3.0", "QELM ANALYZER FILE 3.0"},
      {QString::fromUtf8("Crème brûlée – 東京 🎵"), "Crème brûlée – 東京 🎵"},
      {QString::fromLatin1("a\x1b[2Jb", 6), "a\\x1b[2Jb"},
      {QString::fromLatin1("a\0b", 3), "a\\0b"},
      {QString::fromLatin1("\t\r\n\x7f\x07", 5), "\\t\\r\\n\\x7f\\x07"},
      {QString::fromLatin1("\x9b"
                           "31m"),
       "\\x9b31m"},  // C1 CSI, as Latin-1 reads the byte 0x9b
      {QString::fromUtf8("name\u202egpj.exe"), "name\\u{202e}gpj.exe"},
      {QString(), ""},
  };
  for (const Case& c : cases) EXPECT_EQ(printableText(c.text), QString::fromUtf8(c.shown)) << c.shown;
}
