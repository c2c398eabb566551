/*
 * Ties the threshold, attack, release and ratio controls of eight bands and two channels to the
 * settings stored in `bands`. A moved control runs its reaction, which stores the value first and
 * then renews the text and, where allowed, the suggestion's edit field. Values also travel the
 * other way: applySuggestion() stores new settings and moves the wheels silently, while
 * showSettings() moves the controls with their reactions running. Resetting a band sets its
 * switches here and leaves its running values to a request for the processing side.
 */
#include "processors/compressor/compressor_bands.h"

#include <cmath>

#include "core/numbers.h"

namespace qelm {

namespace {
QString page(int k) { return QString("DSP-Compressor Processor/DSP-Compressor Controls/Multiband %1").arg(k); }
const char* kSide[2] = {"L", "R"};
const char* kGroup[2] = {"Left", "Right"};

// A typed automatic-gain value held inside its range; text that is no number stays as typed.
void clampEdit(Edit& e, double low, double high, bool whole) {
  // With whole set, the number is rounded half to even before clamping and the text is rewritten:
  // for 2 to 1000, "1.4" becomes 1 and then "2", and "2.5" becomes "2". Otherwise text in range
  // stays untouched. The write is silent because this runs inside the field's own reaction.
  bool ok = false;
  double v = parseNumber(e.text(), &ok);
  if (!ok) return;
  if (whole) v = double(roundHalfEven(v));
  const double clamped = std::clamp(v, low, high);
  if (clamped != v || whole) e.setText(QString::number(clamped, 'g', 10), Notify::Silent);
}
}  // namespace

// Position 32768 gives a quotient of 1 and so 0 dB; position 0 gives about -3.79 dB, and -59999
// about -99.4 dB. 2.302 stands in for the natural logarithm of 10. The position must stay above
// -60000, where the logarithm has no finite value. Because of the absolute value, positions above
// 32768 also read as negative.
double CompressorBands::thresholdDb(double position) {
  return -std::fabs(20 * std::log((position + 60000) / 92768) / 2.302) + 0.0;  // + 0.0: no "-0.00"
}

QString CompressorBands::thresholdText(double position) { return fmt("%2.2f", thresholdDb(position)); }

QString CompressorBands::thresholdStatusText(double threshold) { return fmt("%2.1f", thresholdDb(threshold)) + " dB"; }

CompressorBands::CompressorBands(ControlModel& model, Status& status, CompressorSuggestion& suggestion)
    : model_(model), status_(status), suggestion_(suggestion) {
  // What the suggestion computes reaches the bands.
  connect(&suggestion_, &CompressorSuggestion::bandStateReset, this, &CompressorBands::resetBandState);
  connect(&suggestion_, &CompressorSuggestion::settingsSuggested, this, &CompressorBands::applySuggestion);
  // Only bands 1 to 8 have controls. Bands 0, 9 and 10 exist as stored settings alone, which is
  // why resetBandState() and applySuggestion() run over a wider range.
  for (int k = 1; k <= 8; ++k) {
    BandControls& c = controls_[std::size_t(k)];
    for (int ch = 0; ch < 2; ++ch) {
      const QString side = kSide[ch];
      const QString group = kGroup[ch];
      const QString lower = ch == 0 ? "L" : "R";
      // The lower end stops one step short of -60000, which thresholdDb() could not convert.
      c.threshold[ch] =
          &model.trackBar({QString("SLth%1%2").arg(k).arg(side), "Threshold", page(k), group}, -59999, 32768, 32768);
      c.thresholdText[ch] = &model.label({QString("SLth%1%2Text").arg(k).arg(side), "", page(k), group}, "0.00");
      c.status[ch] = &model.trackBar({QString("SLth%1%2status").arg(k).arg(side), "AGC Threshold", page(k), group},
                                     -32768, 32768, 32768);
      c.statusText[ch] = &model.label({QString("SLth%1%2statusText").arg(k).arg(side), "", page(k), group}, "0.0 dB");
      c.attack[ch] = &model.trackBar({QString("wh1att%1%2").arg(lower).arg(k), "Attack", page(k), group}, 1, 250, 10);
      c.attackText[ch] = &model.label({QString("wh1att%1%2Text").arg(lower).arg(k), "", page(k), group}, "10 mS");
      c.release[ch] =
          &model.trackBar({QString("wh1dec%1%2").arg(lower).arg(k), "Release", page(k), group}, 1, 500, 100);
      c.releaseText[ch] = &model.label({QString("wh1dec%1%2Text").arg(lower).arg(k), "", page(k), group}, "100 mS");
      // The left name begins with a capital W and the right with a small one, so the two cannot
      // share one pattern.
      const QString ratioName = ch == 0 ? QString("Wh1ratioL%1").arg(k) : QString("wh1ratioR%1").arg(k);
      // The wheel counts in hundredths: 100 to 999 stands for 1.00:1 to 9.99:1.
      c.ratio[ch] = &model.trackBar({ratioName, "Ratio", page(k), group}, 100, 999, 100);
      c.ratioText[ch] = &model.label({ratioName + "Text", "", page(k), group}, "1.00:1");
    }
    // The controls must exist by now, because bindBand() copies their pointers into the reactions.
    bindBand(k);
    const auto& edits = suggestion_.autoEdits();
    edits.attack[std::size_t(k)]->setReaction([e = edits.attack[std::size_t(k)]] { clampEdit(*e, 2, 1000, true); });
    edits.decay[std::size_t(k)]->setReaction([e = edits.decay[std::size_t(k)]] { clampEdit(*e, 2, 1000, true); });
    edits.ratio[std::size_t(k)]->setReaction([e = edits.ratio[std::size_t(k)]] { clampEdit(*e, 1, 100, false); });
  }
}

// The reactions keep references into `bands` and, for the wheels, `this`, so this object must stay
// at its address as long as the controls can react.
void CompressorBands::bindBand(int k) {
  BandControls& c = controls_[std::size_t(k)];
  const auto& edits = suggestion_.autoEdits();
  Edit* attackEdit = edits.attack[std::size_t(k)];
  Edit* decayEdit = edits.decay[std::size_t(k)];
  Edit* ratioEdit = edits.ratio[std::size_t(k)];
  for (int ch = 0; ch < 2; ++ch) {
    CompressorChannel& s = bands[std::size_t(k)][std::size_t(ch)];
    TrackBar* th = c.threshold[ch];
    Label* thText = c.thresholdText[ch];
    th->setReaction([&s, th, thText] {
      s.threshold = float(th->position());
      thText->setText(thresholdText(th->position()));
    });
    TrackBar* st = c.status[ch];
    // Writes the same stored threshold as the main fader, without moving that fader or its text.
    // Code that merely displays a value here has to set the position silently.
    st->setReaction([&s, st] { s.threshold = float(st->position()); });
    TrackBar* at = c.attack[ch];
    at->setReaction([this, k, ch, &s, at, attackEdit] {
      s.attack = float(at->position());
      showWheelTexts(k, ch);
      // While automatic attack is off, the edit field mirrors the wheel; when it is on, the field
      // keeps its own number. Both channels share one field per band, so the channel moved last
      // shows. Release and ratio work the same way.
      if (!suggestion_.autoAttackBox().isChecked())
        attackEdit->setText(QString::number(at->position()), Notify::Silent);
    });
    TrackBar* rel = c.release[ch];
    rel->setReaction([this, k, ch, &s, rel, decayEdit] {
      s.release = float(rel->position());
      showWheelTexts(k, ch);
      if (!suggestion_.autoDecayBox().isChecked()) decayEdit->setText(QString::number(rel->position()), Notify::Silent);
    });
    TrackBar* ra = c.ratio[ch];
    ra->setReaction([this, k, ch, &s, ra, ratioEdit] {
      // Position 250 is stored as 2.5 and shown as "2.50:1".
      s.ratio = float(ra->position()) / 100.0f;
      showWheelTexts(k, ch);
      if (!suggestion_.autoRatioBox().isChecked()) ratioEdit->setText(fmt("%2.2f", s.ratio.load()), Notify::Silent);
    });
  }
}

// Reads the stored settings, not the wheel positions, so callers must store the new value before
// calling. Attack and release lose their fraction in the text only: 12.7 shows as "12 mS".
void CompressorBands::showWheelTexts(int k, int ch) {
  BandControls& c = controls_[std::size_t(k)];
  const CompressorChannel& s = bands[std::size_t(k)][std::size_t(ch)];
  c.attackText[ch]->setText(QString::number(int(std::trunc(s.attack.load()))) + " mS");
  c.releaseText[ch]->setText(QString::number(int(std::trunc(s.release.load()))) + " mS");
  c.ratioText[ch]->setText(fmt("%2.2f", s.ratio.load()) + ":1");
}

void CompressorBands::resetBandState(int b) {
  // An index outside 0 to 10 is ignored. Within it, both switches go on and the kept threshold
  // returns to 32768, which is 0 dB; threshold, ratio, attack and release keep their values.
  if (b < 0 || b > 10) return;
  for (CompressorChannel& ch : bands[std::size_t(b)]) {
    ch.compression = true;
    ch.band = true;
    ch.keptThreshold = 32768;
  }
  // Envelopes, records and counters belong to the processing side.
  shared.requests.clearRunning(b);
  // The request is recorded before the signal goes out, so a receiver that acts at once already
  // finds it.
  Q_EMIT requestsPosted();
}

void CompressorBands::applySuggestion(const std::array<SuggestedBand, 11>& suggested) {
  for (int b = 0; b <= 10; ++b)
    for (int ch = 0; ch < 2; ++ch) {
      CompressorChannel& c = bands[std::size_t(b)][std::size_t(ch)];
      c.threshold = float(suggested[std::size_t(b)].threshold[std::size_t(ch)]);
      c.ratio = float(suggested[std::size_t(b)].ratio[std::size_t(ch)]);
      c.attack = float(suggested[std::size_t(b)].attack[std::size_t(ch)]);
      c.release = float(suggested[std::size_t(b)].release[std::size_t(ch)]);
    }
  // The wheels show the values in force; their labels follow without feeding the edits back.
  for (int k = 1; k <= 8; ++k) {
    BandControls& c = controls_[std::size_t(k)];
    for (int ch = 0; ch < 2; ++ch) {
      const CompressorChannel& s = bands[std::size_t(k)][std::size_t(ch)];
      // A notifying call would store the truncated position over the exact suggestion. As it is,
      // an attack of 12.7 stays 12.7 while the wheel stands at 12.
      c.attack[ch]->setPosition(int(std::trunc(s.attack.load())), Notify::Silent);
      c.release[ch]->setPosition(int(std::trunc(s.release.load())), Notify::Silent);
      c.ratio[ch]->setPosition(int(std::trunc(s.ratio.load() * 100)), Notify::Silent);
      showWheelTexts(k, ch);
      // For the threshold only the text is renewed here; the slider's position is set by
      // showSettings().
      c.thresholdText[ch]->setText(thresholdText(s.threshold.load()));
    }
  }
}

// Run through Compressor's settingsCall_ when the processing side asks for it. Unlike
// applySuggestion(), it lets the reactions run, so the stored settings take on the controls'
// resolution: a ratio of 3.456 moves the wheel to 345 and is stored as 3.45.
void CompressorBands::showSettings() {
  for (int k = 1; k <= 8; ++k) {
    BandControls& c = controls_[std::size_t(k)];
    for (int ch = 0; ch < 2; ++ch) {
      // Read all four first: each control's reaction writes its own setting back.
      const CompressorChannel& s = bands[std::size_t(k)][std::size_t(ch)];
      const float threshold = s.threshold, attack = s.attack, release = s.release, ratio = s.ratio;
      c.threshold[ch]->setPosition(int(std::trunc(threshold)));
      c.attack[ch]->setPosition(int(std::trunc(attack)));
      c.release[ch]->setPosition(int(std::trunc(release)));
      c.ratio[ch]->setPosition(int(std::trunc(ratio * 100)));
      // A control already at the value did not react: the stored value is set as the control shows it.
      bands[std::size_t(k)][std::size_t(ch)].threshold = float(c.threshold[ch]->position());
      // Repeated for the case where the slider did not move. With 1000.6 stored and the slider
      // already at 1000, no reaction renews the text, so it is set here from the slider's
      // position.
      c.thresholdText[ch]->setText(thresholdText(c.threshold[ch]->position()));
    }
  }
}

}  // namespace qelm
