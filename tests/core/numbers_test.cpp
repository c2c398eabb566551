/*
 * Checks rounding, fixed-point text and number parsing against literal expected values, and sends
 * real numbers through their text form and back.
 */
#include "core/numbers.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>

using namespace qelm;

TEST(Numbers, RoundingHalvesGoToTheEvenNeighbour) {
  // The halves are exact in binary, so they are true ties: 12.5 goes down to 12 while 13.5 goes up
  // to 14.
  const std::pair<double, long long> cases[] = {{12.5, 12}, {13.5, 14}, {-2.5, -2}, {0.49, 0}, {71.5, 72}};
  for (auto [in, want] : cases) EXPECT_EQ(roundHalfEven(in), want) << in;
  EXPECT_EQ(truncate(-3.9), -3);
  EXPECT_EQ(truncate(3.9), 3);
}

TEST(Numbers, FormattingAndParsingUseAPointWhateverTheLocale) {
  std::setlocale(LC_ALL, "de_DE.UTF-8");  // ignored when not installed; the point must hold either way
  EXPECT_EQ(fmt("%2.1f", 3.14159), "3.1");
  EXPECT_EQ(fmt("%3.0f", 5), "  5");
  bool ok = false;
  EXPECT_DOUBLE_EQ(parseNumber(" -40.5 ", &ok), -40.5);
  EXPECT_TRUE(ok);
  // The comma must be refused even when the German locale is active and uses it as its decimal
  // sign.
  parseNumber("4,5", &ok);
  EXPECT_FALSE(ok);
  parseNumber("nan", &ok);
  EXPECT_FALSE(ok);
  // The locale belongs to the whole process, so it is put back for the tests that follow.
  std::setlocale(LC_ALL, "C");
  EXPECT_EQ(formatThousands(1234567, 0), "1,234,567");
  // The second argument is a minimum width: 12 at width 6 gets four leading spaces.
  EXPECT_EQ(formatThousands(12, 6), "    12");
}

TEST(Numbers, Real23FieldAndReadingBack) {
  struct Case {
    double value;
    const char* text;
  };
  // The width adds up as sign or space, digit, point, 14 decimals, E, exponent sign and four
  // exponent digits: 1+1+1+14+1+1+4 = 23.
  const Case cases[] = {
      {20000, " 2.00000000000000E+0004"}, {-7.5, "-7.50000000000000E+0000"},  {0, " 0.00000000000000E+0000"},
      {0.001, " 1.00000000000000E-0003"}, {-1.5e-300, "-1.50000000000000E-0300"}, {1e100, " 1.00000000000000E+0100"},
  };
  for (const Case& c : cases) {
    const QString t = formatReal23(c.value);
    EXPECT_EQ(t, c.text);
    EXPECT_EQ(t.size(), 23);
    bool ok = false;
    EXPECT_DOUBLE_EQ(parseReal(t, &ok), c.value);
    EXPECT_TRUE(ok);
  }
  // Fifteen significant digits survive the text.
  for (double v : {5.2532123456789, -123.456789012345, 3.14159265358979e-5}) {
    bool ok = false;
    EXPECT_NEAR(parseReal(formatReal23(v), &ok), v, std::fabs(v) * 1e-14);
  }
  // Any real notation is read; anything else is refused.
  for (const char* t : {"12", " -3.5 ", "1e3", "2.5E+0002"}) {
    bool ok = false;
    parseReal(t, &ok);
    EXPECT_TRUE(ok) << t;
  }
  for (const char* t : {"", "abc", "1,5", "1.2.3"}) {
    // Starting from true proves that the parser itself clears the flag on a refusal.
    bool ok = true;
    EXPECT_EQ(parseReal(t, &ok), 0.0);
    EXPECT_FALSE(ok) << t;
  }
}
