// The loudness scanner's report: any text gives four fields, and the numbers taken from them are
// only ever ones a measurement can give.
#include "harness.h"
#include "formats/r128_report.h"

namespace qelm::fuzz {

void checkR128Report(const QByteArray& input) {
  // The first line names the scanned file; the rest is the report as the scanner printed it.
  const int cut = input.indexOf('\n');
  const QString name = cut < 0 ? QString() : QString::fromUtf8(input.left(cut));
  const QString raw = QString::fromLocal8Bit(cut < 0 ? input : input.mid(cut + 1));
  const R128Values v = parseR128Report(cleanR128Report(raw, name));
  // The cleaning drops the Latin letters the scanner prints; other characters stay and are simply no number.
  for (QChar c : v.integrated)
    require(!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')), "the integrated loudness text holds no Latin letters");
  require(v.integratedRaw.size() <= 6 && v.truePeak.size() <= 5 && v.range.size() <= 5, "fields keep their widths");
  const R128Numbers n = r128Numbers(v);
  if (n.integratedValid) require(n.integrated >= -100 && n.integrated <= 10, "a loudness lies within range");
  if (n.truePeakValid) require(n.truePeak >= -200 && n.truePeak <= 30, "a true peak lies within range");
}

QList<QByteArray> r128ReportSeeds() {
  // As the program folder's scanner prints them for a tone and for silence.
  return {
      "tone_LUFSscan.wav\nanalyzing ...\n  [1/1] tone_LUFSscan.wav: I: -11.14 LUFS, -11.86 LU,\n  peak:-10.45 TPFS, "
      "range:0.00 LU\ndone.\n",
      "sil.wav\nanalyzing ...\n  [1/1] sil.wav: I: -inf LUFS, 0.00 LU,\n  peak:-85.33 TPFS, range:0.00 LU\ndone.\n"};
}

}  // namespace qelm::fuzz
