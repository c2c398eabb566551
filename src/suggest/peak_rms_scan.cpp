/*
 * Measures the peak and RMS levels of an audio file block by block and derives from them a
 * loudness gain and a left/right balance correction. A scan converts the file to a temporary
 * 16-bit WAV, measure() fills the block, segment and top tables and a fresh result_, and suggest()
 * then adds gain and balance to result_ and shows everything in labels, lamps and chart. The steps
 * share these tables, so suggest() and the balance prediction are meaningful only after measure()
 * has run on the same file, with the same options.
 */
#include "suggest/peak_rms_scan.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <vector>

#include "audio/stereo_stats.h"
#include "core/numbers.h"
#include "core/page_paths.h"
#include "tools/pcm16_wav_reader.h"

namespace qelm {

namespace {
// Marks entries without a measurement. Measured amplitudes are held at 1 or above, which bottoms
// out near -90.3 dB, so -100 lies below any of them.
constexpr double kFloor = -100.0;

// 2.302 serves as ln 10, making this 20·log10 against full scale: 16384 gives about -6.02 dB. The
// value must be above 0, which callers ensure by raising it to at least 1.
double levelDb(double v) { return 20.0 * std::log(v / 32767.0) / 2.302; }
QString db(double v) { return fmt("%2.2f", v) + " dB"; }

// Counts instead of setting a flag because scans nest: scanButton() holds one guard while
// ScanPeakRms() takes a second. The destructor gives the count back on every way out, early
// returns included.
struct Running {
  explicit Running(int& n) : n_(n) { ++n_; }
  ~Running() { --n_; }
  int& n_;
};

// Replaces a near-silent channel by the other one, as a one-sided recording is heard.
void fillVoid(double& left, double& right) {
  // The limit is about 655 in sample units, near -34 dB. Left 300 with right 8000 becomes 8000 for
  // both, while 300 with 500 stays as it is because neither channel is above the limit.
  constexpr double kVoid = 0.02;
  if (left / 32768.0 < kVoid && right / 32768.0 > kVoid) left = right;
  if (right / 32768.0 < kVoid && left / 32768.0 > kVoid) right = left;
}
}  // namespace

// Gain in dB that brings the measured level to the target T. "QELM" works from the louder
// channel's top peak, "RMS" from the loudest RMS segments, and "dbfs" from the RMS average of the
// whole file. `preGain` is written only in RMS mode for a balance render, so the caller has to
// preset it.
double suggestLoudnessGain(const PeakRmsResult& r, double T, const QString& mode, int W, bool forBalanceRender,
                           double* preGain) {
  const double topL = r.top[PeakLeft], topR = r.top[PeakRight];
  double gain = T - topL;
  if (mode == "QELM") {
    // W softens the step. With T = -3, top peaks -6 left and -5 right and W = 1, the right channel
    // counts and the gain is (-3 + 5) × 0.707 = 1.41 dB.
    const double factor = W == 1 ? 0.707 : W == 2 ? 0.606 : 1.0;
    if (topL > topR)
      gain = (T - topL) * factor;
    else if (topL < topR)
      gain = (T - topR) * factor;
  } else if (mode == "RMS") {
    const double L = (r.top[RmsLeft] + r.top[RmsRight]) / 2.0;
    // L is a negative level, so |L| + T is the distance to the target, and the difference of the
    // average peaks comes on top. L = -12, T = -10 and peaks 1 dB apart give 12 - 10 + 1 = 3 dB.
    gain = std::abs(L) + T + std::abs(r.average[PeakRight] - r.average[PeakLeft]);
    if (forBalanceRender) {
      gain *= 0.707;
      if (preGain) *preGain = gain;
    }
  } else if (mode == "dbfs") {
    const double L = (r.average[RmsLeft] + r.average[RmsRight]) / 2.0 + 0.0001;
    gain = std::abs(L) + T + std::abs(r.average[PeakRight] - r.average[PeakLeft]);
  }
  return gain;
}

// Fixed answers held in one static object, so the returned reference stays valid for the rest of
// the run.
const PeakRmsSettings& PeakRmsSettings::windowDefaults() {
  struct Defaults final : PeakRmsSettings {
    bool correctVoids() const override { return true; }
    bool loudnessMono() const override { return false; }
    bool chartLines() const override { return false; }
    bool normaliseCopy() const override { return false; }
    bool followTabs() const override { return true; }
    bool huntStreamingLufs() const override { return false; }
    bool huntRmsPeak() const override { return true; }
    void showMasteringOutput(const QString&) const override {}
  };
  static const Defaults defaults;
  return defaults;
}

PeakRmsScan::PeakRmsScan(ControlModel& model, Status& status, const Clock& clock, Converter& converter,
                         LufsScanner& lufs, LoudnessPresets& presets, const CheckBox& trueMono,
                         const PeakRmsSettings& settings, std::function<ProgramFolder()> folder)
    : model_(model),
      status_(status),
      clock_(clock),
      converter_(converter),
      lufs_(lufs),
      presets_(presets),
      trueMono_(trueMono),
      settings_(settings),
      folder_(std::move(folder)),
      showPeaks_(model.checkBox(
          {"ChartShowRmsLevels", "Chart Show RMS Levels", pages::kLoudnessSuggestion, "Loudness Scan"}, true)),
      chart_(model.chart({"LoudnessScanChart", "Loudness Scan", pages::kLoudnessSuggestion, "Loudness Scan"}, 15)),
      counter_(model.label({"DSPloudnesscounterxxx", "Blocks", pages::kLoudnessSuggestion, "Loudness Scan"}, "0")) {
  // Both tables get their full length here because drawCharts() reads all kSegments entries
  // whether or not a scan has run.
  for (auto& s : segments_) s.assign(kSegments, kFloor);
  for (auto& t : top_) t.assign(kSegments, kFloor);
  // Names and captions must stand in the order of the row constants: suggest() reaches avg_
  // through those constants but top_labels_ by plain index.
  const char* avgNames[] = {"l1loudMaxL", "l1loudMaxR", "l1loudRmsL", "l1loudRmsR"};
  const char* topNames[] = {"L1suggGainLx", "L1suggGainRx", "L1suggRmsLx", "L1suggRmsRx"};
  const char* avgCaptions[] = {"Average Peak Left", "Average Peak Right", "Average Rms Left", "Average Rms Right"};
  const char* topCaptions[] = {"Top Peak Left", "Top Peak Right", "Top Rms Left", "Top Rms Right"};
  for (int i = 0; i < 4; ++i) {
    avg_[i] = &model.label({avgNames[i], avgCaptions[i], pages::kLoudnessSuggestion, "Averages"});
    top_labels_[i] = &model.label({topNames[i], topCaptions[i], pages::kLoudnessSuggestion, "Top Segments"});
  }
  topMean_ = &model.label({"L1suggGainMx", "Top Peak", pages::kLoudnessSuggestion, "Top Segments"});
  peakDiff_ = &model.label({"l1suggPeakxx", "Top Peak Right - Left", pages::kLoudnessSuggestion, "Suggestion"});
  rmsDiff_ = &model.label({"l1suggRmsxx", "Top Rms Right - Left", pages::kLoudnessSuggestion, "Suggestion"});
  gainPlus_ = &model.label({"l1suggpeakxxx", "Gain + 0.66", pages::kLoudnessSuggestion, "Suggestion"});
  rmsMinus_ = &model.label({"l1suggrmsxxx", "Top Rms", pages::kLoudnessSuggestion, "Suggestion"});
  balPeak_ = &model.label({"l1suggbalancePeakx", "Peak Balance", pages::kLoudnessSuggestion, "Suggestion"});
  balPeakMean_ = &model.label({"l1suggbalancePeakxxx", "Peak Level", pages::kLoudnessSuggestion, "Suggestion"});
  balRms_ = &model.label({"L1suggbalanceRmsx", "Rms Balance", pages::kLoudnessSuggestion, "Suggestion"});
  balRmsMean_ = &model.label({"l1suggbalanceRmsxxx", "Rms Level", pages::kLoudnessSuggestion, "Suggestion"});
  // Entries 0 and 1 of these pairs show the same value on two pages, and suggest() writes both.
  balance_[0] = &model.label({"L1suggbalanceallx", "Balance", pages::kLoudnessSuggestion, "Suggestion"});
  balance_[1] = &model.label({"L1suggbalanceallx1", "Balance", pages::kMixingLoudness, "Suggestion"});
  gainLabels_[0] = &model.label({"l1suggloudnessGainx", "Gain", pages::kLoudnessSuggestion, "Suggestion"});
  gainLabels_[1] = &model.label({"l1suggloudnessGainx1", "Gain", pages::kMixingLoudness, "Suggestion"});
  balanceLed_[0] = &model.led({"L1suggbalancecorr", "Balance", pages::kLoudnessSuggestion, "Suggestion"});
  balanceLed_[1] = &model.led({"L1suggbalancecorr1", "Balance", pages::kMixingLoudness, "Suggestion"});
  gainLed_[0] = &model.led({"L1suggloudnesscorr", "Loudness", pages::kLoudnessSuggestion, "Suggestion"});
  gainLed_[1] = &model.led({"L1suggloudnesscorr1", "Loudness", pages::kMixingLoudness, "Suggestion"});

  const char* titles[] = {"Peak Left", "RMS Left", "Peak Right", "RMS Right"};
  const Colour colours4[] = {colours::red(), colours::maroon(), colours::blue(), colours::navy()};
  // Series 0..3: peak left, RMS left, peak right, RMS right; then the level lines.
  for (int i = 0; i < 4; ++i) chart_.setSeriesStyle(i, titles[i], true, colours4[i]);
  model.button({"", "QELM RMS Scan", pages::kLoudnessSuggestion, "Loudness Scan"}).setReaction([this] {
    scanButton(true);
  });
  model.button({"", "QELM LUFS Scan", pages::kLoudnessSuggestion, "Loudness Scan"}).setReaction([this] {
    scanButton(false);
  });
}

PeakRmsOptions PeakRmsScan::options() const {
  PeakRmsOptions o;
  o.correctVoids = settings_.correctVoids();
  o.mono = settings_.loudnessMono() || trueMono_.isChecked();
  bool ok = false;
  const double p = parseNumber(lufs_.amountOfPeaks.text(), &ok);
  // Text that is no number falls back to 10 peaks. Numbers are clamped to 1..100 and lose their
  // fraction, so 250 becomes 100 and 12.7 becomes 12.
  o.peaks = ok ? int(std::clamp(p, 1.0, 100.0)) : 10;
  return o;
}

// Returns false before touching any table or result_ when the file can't be opened, so the
// previous scan's values remain. `error` is written only in that case.
bool PeakRmsScan::measure(const QString& wav, const PeakRmsOptions& options, QString* error) {
  Pcm16WavReader reader;
  if (!reader.open(wav)) {
    if (error) *error = reader.error();
    return false;
  }
  const int ch = reader.channels();
  int n = 0;
  long pieces = 0;
  double loudest = 0;
  // Pieces of 4096 bytes (whole frames), read 64 at a time.
  const qsizetype frameBytes = 2 * qsizetype(ch), pieceBytes = 4096 - 4096 % frameBytes;
  // The block table grows to the longest file scanned. A scan writes every block up to the last it
  // reads before anything reads them; only a file without one reads the first block as it is.
  const std::size_t need = std::size_t(std::min<qint64>(kBlocks, reader.dataBytes() / pieceBytes + 1)) + 11;
  for (auto& b : blocks_) {
    if (b.size() < need) b.assign(need, float(kFloor));
    b[1] = float(kFloor);
  }
  for (auto& b : rawRms_) {
    if (b.size() < need) b.assign(need, 0.f);
    b[1] = 0.f;
  }
  // Kept from scan to scan: a new one would be new pages to fault in each time.
  readBuffer_.resize(std::size_t(32 * pieceBytes));
  for (;;) {
    const qint64 bytes = reader.read(reinterpret_cast<char*>(readBuffer_.data()), 64 * pieceBytes);
    if (bytes <= 0) break;
    for (qsizetype at = 0; at < bytes; at += pieceBytes) {
      // At kBlocks the number stops rising, which keeps the index inside the tables. Further
      // pieces then overwrite the last block but still count towards `loudest`.
      if (n < kBlocks) ++n;
      const qint16* s = readBuffer_.data() + at / 2;
      const qsizetype frames = std::min<qsizetype>(pieceBytes, bytes - at) / frameBytes;
      double sum[2] = {0, 0}, sq[2] = {0, 0}, peak[2] = {0, 0};
      if (ch == 2) {
        const StereoStats st = stereoStats(s, frames);
        for (int c = 0; c < 2; ++c) sum[c] = double(st.sum[c]), sq[c] = double(st.squares[c]), peak[c] = st.peak[c];
      } else {
        for (qsizetype f = 0; f < frames; ++f) {
          for (int c = 0; c < 2; ++c) {
            // A mono file delivers its one sample to both sides. With more than two channels, only
            // the first two are measured.
            const double x = s[f * ch + std::min(c, ch - 1)];
            sum[c] += x;
            sq[c] += x * x;
            peak[c] = std::max(peak[c], std::abs(x));
          }
        }
      }
      double rms[2];
      loudest = std::max({loudest, peak[0], peak[1]});
      for (int c = 0; c < 2; ++c) {
        const double mean = sum[c] / double(frames);
        // RMS around the block's mean, so a constant offset doesn't count as level: a block of
        // nothing but 500 gives 0. The max() catches a tiny negative difference from rounding,
        // which would turn the root into NaN.
        rms[c] = std::sqrt(std::max(0.0, sq[c] / double(frames) - mean * mean));
        // Stored before the floor and the void fill, because balanceAfter() must apply its
        // attenuation first and then repeat those two steps.
        rawRms_[c][n] = float(rms[c]);
        rms[c] = std::max(1.0, std::abs(rms[c]));
        peak[c] = std::max(1.0, peak[c]);
      }
      // Peak and RMS are tested separately, so a quiet channel with a peak of 3000 and an RMS of
      // 400 can have its RMS replaced while its peak stays.
      if (options.correctVoids) {
        fillVoid(peak[0], peak[1]);
        fillVoid(rms[0], rms[1]);
      }
      blocks_[PeakLeft][n] = float(levelDb(peak[0]));
      blocks_[PeakRight][n] = float(levelDb(peak[1]));
      blocks_[RmsLeft][n] = float(levelDb(rms[0]));
      blocks_[RmsRight][n] = float(levelDb(rms[1]));
      if (++pieces % 10000 == 0) {
        const qint64 total = reader.dataBytes() / 4096 + 1;
        status_.showProgress(int(std::min<qint64>(99, pieces * 99 / total)));
        counter_.setText(QString::number(n));
        // Lets the window react during a long scan. Whatever runs from here finds the block tables
        // partly overwritten while result_ still belongs to the previous scan.
        processPendingEvents();
      }
    }
  }
  reader.close();
  counter_.setText(QString::number(n));
  // Starting afresh keeps the previous file's gain and balance from surviving a silent file, for
  // which suggest() isn't called.
  result_ = PeakRmsResult{};
  result_.blocks = n;
  // `loudest` holds raw peaks from before the floor of 1, so a file whose samples stay within one
  // step of zero counts as silent.
  result_.silent = loudest <= 1;

  for (int row = 0; row < 4; ++row) {
    const std::vector<float>& b = blocks_[row];
    for (int k = 1; k <= kSegments; ++k) {
      // Segment k covers the blocks from the end of segment k - 1 up to its own end, so neighbours
      // share a block. With 1000 segments and 2500 blocks, segment 2 averages blocks 2 to 5 and
      // segment 3 blocks 5 to 7, while segment 1 takes block 2 alone.
      const int hi = int(truncate(double(k) * n / kSegments));
      int lo = k == 1 ? hi : int(truncate(double(k - 1) * n / kSegments));
      // Blocks count from 1; a file shorter than 1000 blocks repeats its first block.
      lo = std::max(lo, 1);
      const int top = std::max(hi, lo);
      double sum = 0;
      for (int i = lo; i <= top; ++i) sum += b[i];
      segments_[row][k - 1] = sum / (top - lo + 1);
    }
    // This averages dB values, not energies, so quiet blocks pull the result down more than they
    // would in a true overall RMS.
    double total = 0;
    for (int i = 1; i <= n; ++i) total += b[i];
    result_.average[row] = n > 0 ? total / n : kFloor;

    // Top table: the segment values in falling order. Equal values each keep their place, so that
    // a steady or short file (whose segments repeat) averages its loudest segments, not a filler.
    top_[row] = segments_[row];
    std::sort(top_[row].begin(), top_[row].end(), std::greater<double>());
    // Clamped again because the options come from the caller, and p is both the divisor and the
    // number of entries read.
    const int p = std::clamp(options.peaks, 1, 100);
    double s = 0;
    for (int t = 0; t < p; ++t) s += top_[row][t];
    result_.top[row] = s / p;
  }
  return true;
}

// Average right-minus-left RMS level the last file would show if its louder channel were lowered
// by |db|. A positive db lowers the right channel, a negative one the left. Floor and void fill
// follow the gain in the same order as in measure(), so the prediction matches what measuring the
// changed audio would read. Raw values of 1000 and 2000 with db = 6.02 come out near 0.
double PeakRmsScan::balanceAfter(double db, bool correctVoids) const {
  const double g = std::pow(10.0, -std::abs(db) / 20.0);
  const int lowered = db > 0 ? 1 : 0;
  double total = 0;
  const int n = result_.blocks;
  for (int i = 1; i <= n; ++i) {
    double rms[2] = {rawRms_[0][i], rawRms_[1][i]};
    rms[lowered] *= g;
    for (double& v : rms) v = std::max(1.0, v);
    if (correctVoids) fillVoid(rms[0], rms[1]);
    total += levelDb(rms[1]) - levelDb(rms[0]);
  }
  return n > 0 ? total / n : 0;
}

// Finds the attenuation by search instead of returning the balance itself, because the floor and
// the void fill keep the reading from falling dB for dB. The result has the sign of the balance:
// positive means lower the right channel.
double PeakRmsScan::predictBalanceCorrection(const PeakRmsOptions& options) const {
  const double b = result_.balance;
  if (options.mono || b == 0) return 0;
  // The reading falls as the louder channel is lowered: bracket the attenuation that reads 0,
  // then halve the bracket. Where no attenuation reads 0 (a channel lost under the floor), the
  // balance itself stands.
  const double sign = b > 0 ? 1 : -1;
  // Multiplying by the sign on both sides lets one search, over positive attenuations, serve
  // either direction.
  auto reading = [&](double a) { return sign * balanceAfter(sign * a, options.correctVoids); };
  double lo = 0, hi = std::abs(b);
  // Starts at the measured difference and doubles it until the reading is no longer positive. A
  // balance of 3 dB tries 3, 6, 12, 24, 48 and 96 and then gives up.
  while (reading(hi) > 0) {
    lo = hi;
    hi *= 2;
    if (hi > 96) return b;
  }
  // Stops once the bracket is within 0.0001 dB: one 3 dB wide needs 15 halvings. The count of 40
  // is an upper bound.
  for (int i = 0; i < 40 && hi - lo > 1e-4; ++i) {
    const double mid = (lo + hi) / 2;
    (reading(mid) > 0 ? lo : hi) = mid;
  }
  return sign * (lo + hi) / 2;
}

// Needs the result_ and raw block values of a measure() call with the same options. The balance
// must be set before the prediction, which reads it from result_.
void PeakRmsScan::suggest(const PeakRmsOptions& options, bool forBalanceRender) {
  PeakRmsResult& r = result_;
  // suggestLoudnessGain() leaves preGain alone in most modes, so it is cleared first.
  r.preGain = 0;
  r.gain = suggestLoudnessGain(r, presets_.T(), presets_.mode(), presets_.W(), forBalanceRender, &r.preGain);
  r.balance = options.mono ? 0.0 : r.average[RmsRight] - r.average[RmsLeft];
  r.balanceCorrection = predictBalanceCorrection(options);

  avg_[PeakLeft]->setText(db(r.average[PeakLeft]));
  avg_[PeakRight]->setText(db(r.average[PeakRight]));
  // The 0.707 affects the display only: an average of -20 dB shows as -14.14 dB, while gain and
  // balance are computed from the full value.
  avg_[RmsLeft]->setText(db(r.average[RmsLeft] * 0.707));
  avg_[RmsRight]->setText(db(r.average[RmsRight] * 0.707));
  for (int i = 0; i < 4; ++i) top_labels_[i]->setText(db(r.top[i]));
  topMean_->setText(db((r.top[PeakLeft] + r.top[PeakRight]) / 2.0));
  peakDiff_->setText(db(r.top[PeakRight] - r.top[PeakLeft]));
  rmsDiff_->setText(db(r.top[RmsRight] - r.top[RmsLeft]));
  gainPlus_->setText(db(r.gain + 0.66));
  rmsMinus_->setText(db(-std::abs((r.top[RmsLeft] + r.top[RmsRight]) / 2.0)));
  balPeak_->setText(db(r.average[PeakRight] - r.average[PeakLeft]));
  balPeakMean_->setText(db((r.average[PeakLeft] + r.average[PeakRight]) / 2.0));
  balRms_->setText(db(r.average[RmsRight] - r.average[RmsLeft]));
  balRmsMean_->setText(db((r.average[RmsLeft] + r.average[RmsRight]) / 2.0 * 0.707));
  for (int i = 0; i < 2; ++i) {
    // The balance is right minus left, and the label shows it with the sign turned: a right
    // channel 1.5 dB louder reads -1.50 dB.
    balance_[i]->setText(db(-r.balance));
    gainLabels_[i]->setText(db(r.gain));
    const bool balanced = r.balance > -0.125 && r.balance < 0.125;
    balanceLed_[i]->set(true, balanced ? colours::lime() : colours::red());
    // The lamp turns lime only for weighting 0; with the other weightings it stays yellow however
    // small the gain is.
    const bool onTarget = r.gain > -0.27 && r.gain < 0.27 && presets_.W() == 0;
    gainLed_[i]->set(true, onTarget ? colours::lime() : Colour(255, 255, 0));
  }
  drawCharts(settings_.chartLines());
}

void PeakRmsScan::drawCharts(bool lines) {
  // Maps chart series to table rows, since the series alternate peak and RMS per side. The order
  // must match the titles and colours set in the constructor.
  const int rows[] = {PeakLeft, RmsLeft, PeakRight, RmsRight};
  for (int s = 0; s < 4; ++s) {
    const int row = rows[s];
    const bool peak = row == PeakLeft || row == PeakRight;
    QVector<ChartPoint> pts;
    if (!peak || showPeaks_.isChecked()) {
      pts.reserve(kSegments);
      for (int k = 1; k <= kSegments; ++k)
        pts.append({double(k), segments_[row][k - 1] * (peak ? 1.0 : 0.707), QString()});
    }
    // Hidden peaks still get an empty list, which clears the curve drawn before.
    chart_.setPoints(s, pts);
  }
  const PeakRmsResult& r = result_;
  const double levels[] = {r.average[RmsLeft] * 0.707,
                           r.average[RmsRight] * 0.707,
                           (r.average[RmsLeft] + r.average[RmsRight]) / 2.0 * 0.707,
                           r.average[PeakLeft],
                           r.average[PeakRight],
                           (r.average[PeakLeft] + r.average[PeakRight]) / 2.0,
                           (r.top[PeakLeft] + r.top[PeakRight]) / 2.0,
                           r.top[PeakLeft],
                           r.top[PeakRight],
                           r.top[RmsLeft],
                           r.top[RmsRight]};
  // The 11 level lines take series 4 to 14 and, with the 4 curves, fill the 15 series the chart
  // was created with. With `lines` off, empty lists remove the old ones.
  for (int i = 0; i < 11; ++i) {
    QVector<ChartPoint> pts;
    if (lines) pts = {{1.0, levels[i], QString()}, {double(kSegments), levels[i], QString()}};
    chart_.setPoints(4 + i, pts);
  }
}

// Returns true when the file could be converted and read. A silent file counts as read too, but
// gets no suggestion. There is no return between switching the processing state on and off, so a
// failure also deletes the temporary copy and ends the busy state before it is reported.
bool PeakRmsScan::ScanPeakRms(const QString& file, bool forBalanceRender) {
  Running guard(running_);
  status_.processingOn();
  status_.SetBusy();
  status_.report("QELM Analyzer : Loudness Scan Hunting file");
  const QString temp = folder_().temp();
  QDir().mkpath(temp);
  const QFileInfo info(file);
  const QString copy = temp + "/" + info.completeBaseName() + "_srch.wav";
  const QString ext = info.suffix().isEmpty() ? QString() : "." + info.suffix();
  const bool converted = converter_.ConvertToWav(file, copy, settings_.normaliseCopy(), 16, ext);
  status_.report("Analyzer Loudness : Scan Hunting Audio File.");
  const PeakRmsOptions o = options();
  // Taken before measuring, so a failed conversion keeps the converter's message; measure() runs
  // only after a successful conversion and replaces the text if it fails itself.
  QString error = converter_.lastError();
  const bool ok = converted && measure(copy, o, &error);
  // Silence has no level to bring anywhere: its suggestion would be a gain of about 90 dB.
  if (ok && !result_.silent) suggest(o, forBalanceRender);
  if (ok && result_.silent)
    status_.report("Analyzer Loudness : Scan Hunting Audio found only silence in " + file + ": no gain or balance.");
  QFile::remove(copy);
  status_.EndProcessing();
  status_.processingOff();
  if (!ok) {
    status_.report("Analyzer Loudness : Scan Hunting Audio could not read the file: " + file + " (" + error + ")");
    return false;
  }
  status_.report("Analyzer Loudness : Scan Hunting Audio End.");
  return true;
}

// Either scan can be switched off by itself, and the LUFS scan comes first. `forBalanceRender`
// matters only to the peak/RMS scan.
void PeakRmsScan::huntLoudness(const QString& file, bool forBalanceRender) {
  if (settings_.huntStreamingLufs() || lufs_.lufsOn.isChecked()) lufs_.ScanFileLufs(file);
  if (settings_.huntRmsPeak()) ScanPeakRms(file, forBalanceRender);
}

void PeakRmsScan::scanButton(bool rms, const QString& given) {
  // Held from before the file is chosen until the end message, so running_ also covers the time
  // spent in the chooser.
  Running guard(running_);
  status_.report(rms ? "QELM Status : QELM RMS File Scan Start." : "QELM Status : QELM LUFS File Scan Start.");
  const QString file = given.isEmpty() ? lufs_.chooseAudioFile() : given;
  // An empty path, or one that isn't an existing file, skips the scan but still reaches the
  // closing status message.
  if (!file.isEmpty() && QFileInfo(file).isFile()) {
    if (settings_.followTabs() && status_.run.mastering()) model_.mainTab().setIndex(1);
    settings_.showMasteringOutput("QELM LUFS");
    huntLoudness(file);
  }
  status_.report(rms ? "QELM Status : QELM RMS File Scan End." : "QELM Status : QELM LUFS File Scan Start.");
}

}  // namespace qelm
