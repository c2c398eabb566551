#pragma once
// The 18 fixed band layouts of the graphic equaliser.

#include <QString>
#include <QStringList>
#include <QVector>

namespace qelm {

struct BandLayoutDef {
  QString selectorText;   // text in the second selector (ComboBox16)
  QString selectorText1;  // text in the EQ page selector (ComboBox1)
  QString name;           // layout name set when applied
  double lowerGuard = 0;
  double upperGuard = 0;
  QVector<double> centres;  // bands 1..N
  QStringList labels;       // bands 1..N
};

constexpr int kLayoutCount = 18;

// Layout k = 0..17, built once.
const BandLayoutDef& bandLayoutDef(int k);
QStringList bandLayoutSelectorItems(bool eqPageSelector);

// "%3.0f" label of a centre frequency.
QString formatBandLabel(double centre);

// Piano key n (A0 = 1 .. C8 = 88) in equal temperament with A4 = 440 Hz, to five significant digits.
double pianoKeyFrequency(int key);
QString pianoKeyName(int key);

}  // namespace qelm
