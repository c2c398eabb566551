/*
 * Converts between doubles and text, and rounds. The two parsers differ on values that are not
 * finite: parseNumber() refuses them, while parseReal() accepts the words formatReal23() writes,
 * so such a field can be read back.
 */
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
  // nearbyint() follows the thread's current rounding mode; it is set for this call and then
  // restored.
  std::fesetround(FE_TONEAREST);
  const double r = std::nearbyint(value);
  std::fesetround(old);
  return static_cast<long long>(r);
}

long long truncate(double value) { return static_cast<long long>(std::trunc(value)); }

QString formatThousands(double value, int width) {
  const long long v = std::llround(value);
  // The sign is left off until the commas are in, so only digits are counted: 1234567 gets commas
  // at 4, then 1, giving 1,234,567.
  QString digits = QString::number(v < 0 ? -v : v);
  for (int i = int(digits.size()) - 3; i > 0; i -= 3) digits.insert(i, ',');
  if (v < 0) digits.prepend('-');
  return digits.rightJustified(width, ' ');
}

QString formatReal23(double value) {
  if (std::isnan(value)) return QString(" Nan").rightJustified(23, ' ');
  if (std::isinf(value)) return QString(value > 0 ? " +Inf" : " -Inf").rightJustified(23, ' ');
  // "%.14E" gives the mantissa; the exponent is widened to four digits.
  const QString c = QString::asprintf("%.14E", value);
  const int e = int(c.indexOf('E'));
  const QString mantissa = c.left(e);
  // toInt() takes the sign along: "E+04" gives 4, written as 0004.
  const int exponent = c.mid(e + 1).toInt();
  const QString exp = QString::number(exponent < 0 ? -exponent : exponent).rightJustified(4, '0');
  // Negative zero already carries its "-", so it gets no blank; either way the sign takes one
  // character.
  return (value < 0 || (value == 0 && std::signbit(value)) ? QString() : QString(" ")) + mantissa + "E" +
         (exponent < 0 ? "-" : "+") + exp;
}

double parseReal(const QString& text, bool* ok) {
  const QString t = text.trimmed();
  bool good = false;
  double v = 0;
  if (t.compare("Nan", Qt::CaseInsensitive) == 0) {
    v = std::nan("");
    good = true;
  } else if (t == "+Inf" || t == "Inf") {
    v = HUGE_VAL;
    good = true;
  } else if (t == "-Inf") {
    v = -HUGE_VAL;
    good = true;
  } else if (!t.isEmpty()) {
    v = t.toDouble(&good);
  }
  if (ok) *ok = good;
  return good ? v : 0.0;
}

}  // namespace qelm

