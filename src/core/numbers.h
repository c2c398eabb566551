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

// A real in the 23-character field of the system's data files: a blank or "-", one digit, ".",
// 14 digits, "E", the exponent's sign and four digits (" 2.00000000000000E+0004").
// Values that are not finite are written as " Nan", " +Inf" or " -Inf", right-aligned.
QString formatReal23(double value);
// Reads any real notation with "." (the 23-character form included); ok=false when it is not one.
double parseReal(const QString& text, bool* ok);

}  // namespace qelm

