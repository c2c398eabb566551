#include "core/numbers.h"

#include <gtest/gtest.h>

#include <clocale>

using namespace qelm;

TEST(Numbers, RoundingHalvesGoToTheEvenNeighbour) {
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
  parseNumber("4,5", &ok);
  EXPECT_FALSE(ok);
  parseNumber("nan", &ok);
  EXPECT_FALSE(ok);
  std::setlocale(LC_ALL, "C");
  EXPECT_EQ(formatThousands(1234567, 0), "1,234,567");
  EXPECT_EQ(formatThousands(12, 6), "    12");
}
