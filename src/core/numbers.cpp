#include "core/numbers.h"

#include <cfenv>
#include <cmath>

namespace qelm {

double parseNumber(const QString& text, bool* ok) {
  bool good = false;
  const QString t = text.trimmed();
  double v = t.isEmpty() ? 0.0 : t.toDouble(&good);  // QString::toDouble always uses the C locale
  if (good && !std::isfinite(v)) good = false;
  if (ok) *ok = good;
  return good ? v : 0.0;
}

QString fmt(const char* format, double value) { return QString::asprintf(format, value); }

long long roundHalfEven(double value) {
  const int old = std::fegetround();
  std::fesetround(FE_TONEAREST);
  const double r = std::nearbyint(value);
  std::fesetround(old);
  return static_cast<long long>(r);
}

long long truncate(double value) { return static_cast<long long>(std::trunc(value)); }

QString formatThousands(double value, int width) {
  const long long v = std::llround(value);
  QString digits = QString::number(v < 0 ? -v : v);
  for (int i = int(digits.size()) - 3; i > 0; i -= 3) digits.insert(i, ',');
  if (v < 0) digits.prepend('-');
  return digits.rightJustified(width, ' ');
}

}  // namespace qelm

namespace qelm {

QString formatReal23(double value) {
  // "%.14E" gives "2.00000000000000E+00"; the exponent is widened to four digits.
  const QString s = QString::asprintf("%.14E", value);
  const int e = int(s.indexOf('E'));
  const QString mantissa = s.left(e);
  const QChar sign = s[e + 1];
  const QString digits = s.mid(e + 2).rightJustified(4, '0');
  return (mantissa.startsWith('-') ? QString() : QString(" ")) + mantissa + "E" + sign + digits;
}

}  // namespace qelm
