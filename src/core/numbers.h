#pragma once
// Number formatting and parsing: always "." as decimal separator, whatever the locale.

#include <QString>

namespace qelm {

// Parses a number written with "." (leading and trailing blanks allowed).
double parseNumber(const QString& text, bool* ok);

// printf-style formatting ("%2.1f", "%3.0f" ...) with "."; a half rounds away from zero (0.25 -> "0.3").
QString fmt(const char* format, double value);

// Rounds to the nearest integer, halves to the even neighbour (12.5 -> 12, 13.5 -> 14).
long long roundHalfEven(double value);

// Drops the fraction (toward zero).
long long truncate(double value);

// A whole number with "," thousands separators, right-aligned to at least `width` characters
// ("%6.0n" style).
QString formatThousands(double value, int width = 0);

}  // namespace qelm

namespace qelm {

// A real as the options and full data files write it: blank or minus, one digit, a point, 14
// digits, "E", the exponent's sign and four digits (" 2.00000000000000E+0000"), 23 characters.
QString formatReal23(double value);

}  // namespace qelm
