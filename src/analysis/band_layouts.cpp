/*
 * Builds the fixed list of band layouts, each with its centre frequencies, labels, guards and
 * selector texts. The frequencies come from comma-separated tables, from evenly stepped runs or
 * from piano key pitches, and def joins them into one definition. The list is built on the first
 * call of bandLayoutDef and kept from then on. A layout's position in it is also its selector
 * item, so reordering the list changes what a given item number selects.
 */
#include "analysis/band_layouts.h"

#include <array>
#include <cmath>

namespace qelm {

namespace {

// Each value is computed from its index, so rounding errors do not add up, and the small tolerance
// keeps the end value in. steps(5, 150, 2.5) gives 59 values. The step must be positive or the
// loop does not end.
QVector<double> steps(double from, double to, double step) {
  QVector<double> v;
  for (int i = 0;; ++i) {
    const double x = from + i * step;
    if (x > to + 1e-9) break;
    v.append(x);
  }
  return v;
}

QStringList formatLabels(const QVector<double>& centres) {
  QStringList out;
  for (double c : centres) out << formatBandLabel(c);
  return out;
}

// "5", "7.5", "10" ...: at most one decimal.
QString oneDecimal(double x) {
  const double r = std::round(x * 10.0) / 10.0;
  return r == std::floor(r) ? QString::number(qint64(r)) : QString::number(r, 'f', 1);
}

QStringList split(const char* text) { return QString(text).split(',', Qt::SkipEmptyParts); }

// A part that is no number would silently become 0, so a typing slip in a table shows up as a band
// at 0 Hz.
QVector<double> numbers(const char* text) {
  QVector<double> v;
  for (const QString& s : split(text)) v.append(s.trimmed().toDouble());
  return v;
}

QStringList labelsOf(const char* text) {
  QStringList out;
  for (const QString& s : split(text)) out << s.trimmed();
  return out;
}

// The 50 band layouts are derived from this table in build, so a change here reaches them too.
const char* kQelm100 =
    "10,18,27,36,46,56,67,78,90,102,115,128,142,157,173,189,206,224,243,263,284,306,329,353,379,405,433,462,493,525,"
    "559,594,632,670,712,755,801,847,898,949,1005,1062,1124,1186,1254,1322,1379,1472,1555,1638,1729,1820,1920,2021,"
    "2132,2243,2364,2486,2620,2755,2903,3051,3214,3377,3556,3736,3933,4131,4349,4567,4806,5046,5310,5575,5866,6157,"
    "6478,6799,7152,7505,7894,8283,8712,9141,9613,10085,10605,11125,11698,12271,12902,13533,14228,14924,15689,16455,"
    "17299,18143,19046,20000";
// Every fourth centre of kQelm100, beginning with 36. It is a separate table and does not follow
// changes made there.
const char* kQelm25 =
    "36,78,128,189,263,353,462,594,755,949,1186,1472,1820,2243,2755,3377,4131,5046,6157,7505,9141,11125,13533,16455,"
    "20000";
const char* kQelm15 = "18,36,128,263,462,755,1186,1820,2755,4131,6157,9141,13533,16766,20000";
const char* kStd61 =
    "20,22.5,25,28,31,36,40,45,50,56,63,72,80,90,100,112.5,125,142,160,180,200,225,250,282,315,357,400,450,500,565,"
    "630,715,800,900,1000,1125,1250,1425,1600,1800,2000,2250,2500,2825,3150,3575,4000,4500,5000,5650,6300,7150,8000,"
    "9000,10000,11250,12500,14250,16000,18000,20000";
// Labels belong to centres by position. ApplyBandLayout reads one label per centre, so a label
// table needs as many entries as its frequency table. The "k" takes the place of the decimal
// point: 1125 is shown as "1k1".
const char* kStd61Labels =
    "20,22.5,25,28,31,36,40,45,50,56,63,72,80,90,100,112,125,142,160,180,200,225,250,282,315,357,400,450,500,565,630,"
    "715,800,900,1k,1k1,1k2,1k4,1k6,1k8,2k,2k2,2k5,2k8,3k1,3k6,4k,4k5,5k,5k6,6k3,7k2,8k,9k,10k,11k2,12k5,14k2,16k,18k,"
    "20k";
const char* kStd31 =
    "20,25,31,40,50,63,80,100,125,160,200,250,315,400,500,630,800,1000,1250,1600,2000,2500,3150,4000,5000,6300,8000,"
    "10000,12500,16000,20000";
const char* kStd31Labels =
    "20,25,31,40,50,63,80,100,125,160,200,250,315,400,500,630,800,1k,1k25,1k6,2k,2k5,3k15,4k,5k,6k3,8k,10k,12k5,16k,"
    "20k";
const char* kStd15 = "20,40,63,100,160,250,400,630,1000,1600,2500,4000,6300,10000,16000";
const char* kStd15Labels = "20,40,63,100,160,250,400,630,1k,1k6,2k5,4k,6k3,10k,16k";
const char* kAlesis =
    "25,34,45,60,80,107,143,191,255,340,454,607,810,1100,1400,1900,2600,3100,4600,6100,8200,11000,15000,19000";
const char* kAlesisLabels =
    "25,34,45,60,80,107,143,191,255,340,454,607,810,1k1,1k4,1k9,2k6,3k1,4k6,6k1,8k2,11k,15k,19k";
const char* kSamsung = "25,40,63,100,160,250,400,630,1000,1600,2500,4000,6300,10000,16000";
const char* kSamsungLabels = "25,40,63,100,160,250,400,630,1k,1k6,2k5,4k,6k3,10k,16k";
const char* kSony10 = "20,56,113,225,450,900,1800,3600,7200,15000";
const char* kSony10Labels = "20,56,113,225,450,900,1k8,3k6,7k2,15k";
const char* kSony20 = "20,28,40,56,80,113,160,225,320,450,640,900,1300,1800,2500,3600,5100,7200,10000,15000";
const char* kSony20Labels = "20,28,40,56,80,113,160,225,320,450,640,900,1k3,1k8,2k5,3k6,5k1,7k2,10k,15k";
const char* kWinAmp = "60,170,310,600,1000,3000,6000,12000,14000,16000,18000";
const char* kWinAmpLabels = "60,170,310,600,1K,3K,6K,12K,14K,16K,18K";
// Has no label table; its labels come from formatBandLabel.
const char* k61Band =
    "20,23,26,29,32,36,41,46,51,57,65,72,81,91,102,115,129,145,163,183,205,230,258,290,325,365,410,460,516,579,650,"
    "730,819,920,1000,1200,1300,1500,1600,1800,2100,2300,2600,2900,3300,3700,4100,4600,5200,5800,6600,7400,8300,9300,"
    "10400,11700,13100,14700,16500,18500,20800";

// An empty text1 or name takes over the selector text, and missing labels are made from the
// centres. The first text is moved into the definition at the start, so the later lines must read
// it from there and not from the parameter.
BandLayoutDef def(QString text, QString text1, QString name, double lo, double hi, QVector<double> centres,
                  QStringList labels = {}) {
  BandLayoutDef d;
  d.selectorText = std::move(text);
  d.selectorText1 = text1.isEmpty() ? d.selectorText : std::move(text1);
  d.name = name.isEmpty() ? d.selectorText : std::move(name);
  d.lowerGuard = lo;
  d.upperGuard = hi;
  d.centres = std::move(centres);
  d.labels = labels.isEmpty() ? formatLabels(d.centres) : std::move(labels);
  return d;
}

// The six runs give 10 + 12 + 10 + 5 + 52 + 10 = 99 centres.
BandLayoutDef layout99() {
  QVector<double> c = steps(20, 200, 20) + steps(225, 500, 25) + steps(550, 1000, 50) + steps(1200, 2000, 200) +
                      steps(2250, 15000, 250) + steps(15500, 20000, 500);
  QStringList labels;
  for (double x : c) {
    if (x < 15000) {
      labels << QString::number(qint64(x));
    } else {
      // From 15000 up the hundreds follow the "k": 15500 gives 15 and 500, shown as "15k5", and
      // 16000 is shown as "16k".
      const int k = int(x) / 1000, rest = int(x) % 1000;
      labels << (rest ? QString("%1k%2").arg(k).arg(rest / 100) : QString("%1k").arg(k));
    }
  }
  return def("QELM 99 Band Full Graphic Equalizer", "", "99 Bands Graphic Equalizer", 10, 20500, c, labels);
}

BandLayoutDef layoutBottom59() {
  QVector<double> c = steps(5, 150, 2.5);
  QStringList labels;
  for (double x : c) labels << oneDecimal(x);
  return def("59 Bands Bottom End Graphic Equalizer", "", "", 2, 152.5, c, labels);
}

// The runs give 59 + 18 + 10 + 10 = 97 centres. The second text, with "Extended", appears only in
// the selector of the EQ page, while the name stays without it.
BandLayoutDef layoutBottom97() {
  QVector<double> c = steps(5, 150, 2.5) + steps(160, 500, 20) + steps(550, 1000, 50) + steps(2000, 20000, 2000);
  QStringList labels;
  for (double x : c) {
    // Up to 150 the centres lie 2.5 Hz apart and need the decimal; from 1000 on they are whole
    // thousands, so the division loses nothing.
    if (x <= 150) labels << oneDecimal(x);
    else if (x < 1000) labels << QString::number(qint64(x));
    else labels << QString("%1k").arg(qint64(x) / 1000);
  }
  return def("97 Bands Bottom End Graphic Equalizer", "97 Bands Bottom End Graphic Equalizer Extended",
             "97 Bands Bottom End Graphic Equalizer", 2, 22050, c, labels);
}

BandLayoutDef layoutKeys() {
  QVector<double> c;
  QStringList labels;
  for (int key = 1; key <= 88; ++key) {
    // This is key 80. Centre and label are skipped together, which keeps the two lists in step.
    if (pianoKeyName(key) == "E7") continue;
    c.append(pianoKeyFrequency(key));
    labels << pianoKeyName(key);
  }
  return def("Keys 86 Band Graphic Equalizer", "", "", 25, 4237, c, labels);
}

QVector<BandLayoutDef> build() {
  QVector<double> q100 = numbers(kQelm100);
  QVector<double> q50;
  // Takes every second centre, beginning with the second: 18, 36, 56 and so on up to 20000.
  for (int i = 1; i < q100.size(); i += 2) q50.append(q100[i]);
  QVector<double> firium = q50;
  // Changes only this copy; q50 still ends at 20000.
  firium.back() = 19950;
  return {
      def("QELM 100 Band Graphic Equalizer", "", "", 5, 22050, q100),
      def("QELM 50 Band Graphic Equalizer", "QELM 50 Band  Graphic Equalizer", "QELM 50 Band Graphic Equalizer", 5,
          22050, q50),
      def("QELM 25 Band Graphic Equalizer", "QELM 25 Band  Graphic Equalizer", "QELM 25 Band Graphic Equalizer", 5,
          22050, numbers(kQelm25)),
      def("QELM 15 Band Graphic Equalizer", "QELM 15 Band  Graphic Equalizer", "QELM 15 Band Graphic Equalizer", 5,
          22050, numbers(kQelm15)),
      layout99(),
      def("Standard 61 Band Graphic Equalizer", "", "", 15, 22000, numbers(kStd61), labelsOf(kStd61Labels)),
      def("Standard 31 Band Graphic Equalizer", "", "", 15, 22050, numbers(kStd31), labelsOf(kStd31Labels)),
      def("Standard 15 Band Graphic Equalizer", "", "", 10, 22000, numbers(kStd15), labelsOf(kStd15Labels)),
      layoutBottom59(),
      layoutBottom97(),
      def("Alesis 24 Band Graphic Equalizer", "", "", 12, 22050, numbers(kAlesis), labelsOf(kAlesisLabels)),
      layoutKeys(),
      def("Samsung 15 Band Graphic Equalizer", "", "", 16, 22050, numbers(kSamsung), labelsOf(kSamsungLabels)),
      def("Sony Plugin 10 Band Graphic Equalizer", "", "", 5, 22050, numbers(kSony10), labelsOf(kSony10Labels)),
      def("Sony Plugin 20 Band Graphic Equalizer", "", "", 14, 22050, numbers(kSony20), labelsOf(kSony20Labels)),
      def("WinAmp 10 Band Graphic Equalizer", "", "WinAmp 11 Band Graphic Equalizer", 5, 22050, numbers(kWinAmp),
          labelsOf(kWinAmpLabels)),
      def("Firium 50 Band Graphic Equalizer", "", "", 9, 22050, firium),
      def("61 Band Graphic Equalizer", "", "", 5, 22050, numbers(k61Band)),
  };
}

}  // namespace

// Rounds to whole Hz and pads to three characters, so 36 gets a leading space and 1005 is shown in
// full.
QString formatBandLabel(double centre) { return QString::asprintf("%3.0f", centre); }

// Equal temperament with key 49 at 440 Hz, rounded to five significant digits. Key 40 gives
// 261.6256; its logarithm has the whole part 2, so the scale is 100 and the result 261.63.
double pianoKeyFrequency(int key) {
  const double f = 440.0 * std::pow(2.0, (key - 49) / 12.0);
  const double scale = std::pow(10.0, 4 - int(std::floor(std::log10(f))));
  return std::round(f * scale) / scale;
}

// Names repeat every 12 keys from A, but the octave number rises at C. Key 3 gives 11 / 12 = 0 and
// is "B0"; key 49 gives 57 / 12 = 4 and is "A4".
QString pianoKeyName(int key) {
  static const std::array<const char*, 12> names = {"A", "A#", "B", "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#"};
  const int i = (key - 1) % 12;
  const int octave = (key + 8) / 12;  // C1 is key 4
  return QString("%1%2").arg(names[i]).arg(octave);
}

// Does not check k, so callers must keep it within the list, as ApplyBandLayout does before it
// asks. The reference stays valid because the list is never changed after it is built.
const BandLayoutDef& bandLayoutDef(int k) {
  static const QVector<BandLayoutDef> layouts = build();
  return layouts[k];
}

// Items come out in list order, so a selector's index can be handed to ApplyBandLayout directly.
QStringList bandLayoutSelectorItems(bool eqPageSelector) {
  QStringList out;
  for (int k = 0; k < kLayoutCount; ++k)
    out << (eqPageSelector ? bandLayoutDef(k).selectorText1 : bandLayoutDef(k).selectorText);
  return out;
}

}  // namespace qelm
