#pragma once
// Text read from outside (a line of a file, a name in it) on its way into a message.

#include <QString>

namespace qelm {

// `text` with every character that is not printable written as an escape (\0, \t, \r, \n, \x1b, and
// \u{202e} beyond Latin-1), so that a crafted file cannot send control sequences to the terminal or
// window the message lands on. Printable characters of any script stay as they are.
QString printableText(const QString& text);

}  // namespace qelm
