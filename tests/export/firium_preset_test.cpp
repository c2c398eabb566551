/*
 * Checks the text written for a Firium preset against a file kept with the tests, then checks its
 * numbers under locales that use a decimal comma. The second test changes process-wide settings
 * and puts them back before it checks anything.
 */
#include "export/firium_preset.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QLocale>
#include <clocale>

#include "support/test_support.h"

using namespace qelm;

namespace {

TEST(FiriumPreset, MatchesTheHandWrittenFileLineByLine) {
  BandGainPair g;
  const std::pair<int, std::pair<float, float>> set[] = {
      {1, {-0.5f, 0.5f}}, {2, {-2.3f, 1.5f}}, {3, {12, -12}}, {4, {0.04f, -0.04f}}, {50, {3.14f, -7.86f}}};
  for (const auto& [k, lr] : set) {
    g.left[std::size_t(k)] = lr.first;
    g.right[std::size_t(k)] = lr.second;
  }
  // Band 51 lies outside the 50 Firium bands and is never written.
  g.left[51] = 9;
  QFile fixture(test::sourceRoot() + "/tests/export/fixtures/firium_hand.frm");
  ASSERT_TRUE(fixture.open(QIODevice::ReadOnly));
  const QByteArray expected = fixture.readAll();
  const QByteArray written = firiumPresetText(g);
  const QList<QByteArray> want = expected.split('\n'), got = written.split('\n');
  ASSERT_EQ(got.size(), want.size());
  // Splitting at each line feed leaves one empty piece after the last, so 62 lines give 63 pieces.
  ASSERT_EQ(got.size(), 63) << "62 lines, each ended by CR LF";
  for (int i = 0; i < want.size(); ++i) EXPECT_EQ(got[i].toStdString(), want[i].toStdString()) << "line " << i + 1;
  EXPECT_EQ(written.count("\r\n"), 62);
}

TEST(FiriumPreset, NumbersKeepAPointUnderADecimalCommaLocale) {
  const char* old = std::setlocale(LC_ALL, nullptr);
  // Copied because a later setlocale call may overwrite the string the pointer refers to.
  const std::string saved = old ? old : "C";
  const QLocale oldDefault;
  // Whichever comma locale the machine has; the Qt default locale is German either way.
  for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "nl_NL.UTF-8"})
    if (std::setlocale(LC_ALL, name)) break;
  QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
  BandGainPair g;
  g.left[7] = -0.5f;
  g.right[7] = 1.25f;
  const QString text = QString::fromUtf8(firiumPresetText(g));
  std::setlocale(LC_ALL, saved.c_str());
  QLocale::setDefault(oldDefault);
  // Each value appears with one decimal and then a 1: -0.5 becomes -0.51, and 1.25 rounds to 1.3
  // and becomes 1.31.
  EXPECT_TRUE(text.contains("<point_pair number=\"7\">-0.51,1.31</point_pair>")) << text.toStdString();
  EXPECT_EQ(firiumNumberText(-0.5f), "-0.5");
  EXPECT_EQ(firiumNumberText(0), "0.0");
}

}  // namespace
