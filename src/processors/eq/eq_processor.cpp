/*
 * Moves band gains, fader positions and the enable switch from the window into the EQ chain, and
 * lowers the input gain when the chain overflows. Fader changes from the window go through
 * fadersMoved, which copies the track bars into atomics and then sets the gain stages. The hunting
 * step takes the other direction: it changes the atomics and the gain on the pulling thread and
 * leaves a flag, and the transport's refresh brings the track bars and texts up to date. Drawing
 * and status lines wanted by the step are requested from the main thread.
 */
#include "processors/eq/eq_processor.h"

#include <algorithm>
#include <cmath>

#include "core/main_thread.h"
#include "core/numbers.h"
#include "core/page_paths.h"

namespace qelm {

namespace {
const QString kMenu = QString("QELM Menu/") + menus::kDspEq;

std::vector<EqFilterItem> itemsOf(const EqualiserSettings& s) {
  std::vector<EqFilterItem> out;
  out.reserve(std::size_t(s.items.size()));
  for (const FilterItem& f : s.items) out.push_back({f.enabled, f.gainDb, f.highHz, f.lowHz});
  return out;
}
}  // namespace

EqProcessor::EqProcessor(ControlModel& model, Status& status, SuggestionInputs& inputs, BandLayout& layout,
                         BandGains& gains, const BandGainPair& suggested, EqChain& chain, ChainTransport& transport,
                         ProcessingState& processing)
    : inputGainLeft(model.trackBar({"SVl1", "Left", pages::kEqPlayer, "Input Gain"}, -16383, 16383, 0)),
      inputGainRight(model.trackBar({"SVr1", "Right", pages::kEqPlayer, "Input Gain"}, -16383, 16383, 0)),
      inputGainLeftDb(model.edit({"SLn1", "Left dB", pages::kEqPlayer, "Input Gain"}, faderText(0))),
      inputGainRightDb(model.edit({"SRn1", "Right dB", pages::kEqPlayer, "Input Gain"}, faderText(0))),
      modeLabel(model.label({"DSPEQstatus", "Status", pages::kEqPlayer, "Player"}, "Idle.    ")),
      autoLowerGain(model.checkBox(
          {"AutoLowerGain", "Auto Lower Gain on Overflow when Hunting", pages::kEqOptions, "Hunting"}, true)),
      autoLowerGainPlay(model.checkBox(
          {"AutoLowerGainPlay", "Auto Lower Gain on Overflow when Playing", pages::kEqOptions, "Hunting"}, true)),
      autoRewind(model.checkBox(
          {"Autorewind", "Hunting On Overflow Rewind -20% of Playtime", pages::kEqOptions, "Hunting"}, true)),
      faderReset(model.checkBox(
          {"DSPEQfaderreset", "Reset Volume Faders before Offline Hunting", pages::kEqOptions, ""}, true)),
      realtime(model.checkBox({"EQanalyzerON", "DSP-EQ Analyzer Realtime Processing", pages::kEqOptions, "Realtime"})),
      realtimeSuggestion(model.checkBox({"EQanalyzershowEQsuggestion", "DSP-EQ Suggestion - Show Realtime Suggestion",
                                         pages::kEqOptions, "Realtime"})),
      realtimeChart(model.chart({"DSPEQChart", "DSP-EQ Realtime", pages::kEqPlayer, "Realtime EQ"}, 5)),
      status_(status),
      inputs_(inputs),
      layout_(layout),
      gains_(gains),
      suggested_(suggested),
      chain_(chain),
      transport_(transport),
      processing_(processing) {
  QObject::connect(&processing_, &ProcessingState::passChanged, &modeLabel, [this](Processor p, RenderPass pass) {
    if (p == Processor::Eq) modeLabel.setText(modeText(pass));
  });
  // Realtime analyzer switches that only the mastering presets set; the chart reads the two above.
  struct Switch {
    const char* name;
    const char* caption;
  };
  for (const Switch& w : {Switch{"EQanalyzerShowEQ", "DSP-EQ Analyzer Realtime Show EQ "},
                          Switch{"EQanalyzerCorrectEQ", "DSP-EQ Analyzer Realtime Bias S+R"},
                          Switch{"EQanalyzerShowSpectrum", "DSP-EQ Analyzer Realtime Show Spectrum"},
                          Switch{"EQanalyzerShowSugg", "DSP-EQ Analyzer Realtime Show Suggestion"},
                          Switch{"EQanalyzerCorrectsuggest", "DSP-EQ Analyzer Realtime Bias Suggestion"}})
    model.checkBox({w.name, w.caption, pages::kEqOptions, "Realtime"}, false);
  // The series numbers are shared with drawRealtimeChart, which fills 0 to 4 in this same order.
  realtimeChart.setSeriesStyle(0, "Left EQ", true, colours::blue());
  realtimeChart.setSeriesStyle(1, "Right EQ", true, colours::red());
  realtimeChart.setSeriesStyle(2, "Left Suggestion", false, colours::navy());
  realtimeChart.setSeriesStyle(3, "Right Suggestion", false, colours::maroon());
  realtimeChart.setSeriesStyle(4, "0 dB", true, colours::black());
  realtimeChart.setAxisX({false, 10, 22050, true, "Hz"});
  realtimeChart.setAxisY({true, 0, 1, false, "dB"});
  transport_.controlStep = [this] { HuntingStep(); };
  // context_ is the receiver, so this connection is gone before the members declared ahead of it
  // are destroyed.
  QObject::connect(&layout_, &BandLayout::filtersRebuilt, &context_, [this] { applyFilterItems(); });
  inputGainLeft.setReaction([this] { fadersMoved(); });
  inputGainRight.setReaction([this] { fadersMoved(); });
  // The hunting step must not read check boxes from the pulling thread, so these copies follow
  // them.
  mirrorChecked(autoLowerGain, lowerWhenHunting_);
  mirrorChecked(autoLowerGainPlay, lowerWhenPlaying_);
  mirrorChecked(autoRewind, rewindWhenHunting_);
  // The exchange clears the flag before the positions are read. If the step lowers the gain again
  // during showFaders, it sets the flag anew and the next refresh shows it.
  transport_.addRefreshStep([this] {
    if (fadersDue_.exchange(false)) showFaders();
  });
  for (const char* page : {pages::kEqPlayer, pages::kEqOptions}) {
    Button& b = model.button({"", "EQ On", page, "Equalizer"});
    b.setReaction([this] { toggleEnabled(); });
    onOff_ << &b;
  }
  model.command({"", "Reset All", pages::kEqPlayer, "Band Gains"},
                status_.reporting("DSP-EQ : Zero All EQ Faders.", [this] { resetGains(true, true); }));
  model.command({"", "Reset L", pages::kEqPlayer, "Band Gains"},
                status_.reporting("DSP-EQ : Zero Left EQ Faders.", [this] { resetGains(true, false); }));
  model.command({"", "Reset R", pages::kEqPlayer, "Band Gains"},
                status_.reporting("DSP-EQ : Zero Right EQ Faders.", [this] { resetGains(false, true); }));
  model.menuItem({"", "Reset  All Faders", kMenu, ""}).setReaction([this] {
    status_.report("QELM Status : Zero All Faders.");
    resetGains(true, true);
  });
  model.menuItem({"", "Reset Left Faders", kMenu, ""}).setReaction([this] { resetGains(true, false); });
  auto zero = [this] { setFaders(0); };
  // By LevelDbOfFader, -4780 is 20 * ln(11604 / 16384) / 2.302, about -3.0 dB.
  auto minus3 = [this] { setFaders(-4780); };
  auto up = [this] { faderStep(kFaderStep); };
  auto down = [this] { faderStep(-kFaderStep); };
  model.button({"", "Volume 0 dB", pages::kEqPlayer, "Input Gain"}).setReaction(zero);
  model.button({"", "Volume -3 dB", pages::kEqPlayer, "Input Gain"}).setReaction(minus3);
  model.button({"", "+", pages::kEqPlayer, "Input Gain"}).setReaction(up);
  model.button({"", "-", pages::kEqPlayer, "Input Gain"}).setReaction(down);
  model.menuItem({"", "Master Volume 0 dB", kMenu, ""}).setReaction(zero);
  model.menuItem({"", "Master Volume -3  dB", kMenu, ""}).setReaction(minus3);
  model.menuItem({"", "Master Volume +0.1 dB", kMenu, ""}).setReaction(up);
  model.menuItem({"", "Master Volume -0.1 dB", kMenu, ""}).setReaction(down);
  // Brings the gain stages and texts in line with the starting positions before anything has moved
  // a fader.
  fadersMoved();
}

// The control step captures this object, so the transport, which is only referenced here, must not
// keep it.
EqProcessor::~EqProcessor() { transport_.controlStep = nullptr; }

QString EqProcessor::faderText(int position) { return fmt("%2.1f", LevelDbOfFader(position)); }

// 2.302 stands for ln 10, which turns the natural logarithm into decibels. The offset is one more
// than the lowest position, so the logarithm never sees zero: -16383 gives about -84.3 dB, 0 gives
// 0 dB and 16383 about 6.0 dB.
double EqProcessor::LevelDbOfFader(int position) { return 20.0 * std::log((position + 16384.0) / 16384.0) / 2.302; }

int EqProcessor::rewindPosition(int perMille) { return ChainTransport::overflowRewindPosition(perMille); }

void EqProcessor::applyFilterItems() {
  for (auto [eq, settings] :
       {std::pair{&chain_.eqLeft, &layout_.eqLeft}, std::pair{&chain_.eqRight, &layout_.eqRight}}) {
    eq->setFilters(settings->fftLength, fftWindowFromName(settings->window), itemsOf(*settings));
  }
}

void EqProcessor::toggleEnabled() {
  // The state is read from the left equaliser alone, so both sides have to be switched together,
  // as here.
  const bool on = !isEnabled();
  chain_.eqLeft.setEnabled(on);
  chain_.eqRight.setEnabled(on);
  const QString text = on ? "EQ On" : "EQ Off";
  for (Button* b : onOff_) b->setCaption(text);
  status_.report("DSP-EQ : " + text);
  inputs_.changed();
}

void EqProcessor::setFaders(int position) { setFaders(position, position); }

void EqProcessor::setFaders(int left, int right) {
  // Both bars are set silently and fadersMoved then runs once, so the gain is not applied with one
  // new and one old position.
  inputGainLeft.setPosition(std::clamp(left, -16383, 16383), Notify::Silent);
  inputGainRight.setPosition(std::clamp(right, -16383, 16383), Notify::Silent);
  fadersMoved();
}

void EqProcessor::faderStep(double delta) {
  // Starts from the atomic copies, which already hold a lowering that the track bars may not show
  // yet. The position is rounded at each step: 0 goes to 184 and then to 368, about 0.1 dB each.
  // Limits are applied in setFaders.
  setFaders(int(roundHalfEven(faderLeft_.load() + delta)), int(roundHalfEven(faderRight_.load() + delta)));
}

void EqProcessor::resetFadersForHunting() {
  // Has to come first, because it writes its own "0.0" texts, which the next lines replace.
  setFaders(0);
  inputGainLeftDb.setText("00.0", Notify::Silent);
  inputGainRightDb.setText("00.0", Notify::Silent);
}

void EqProcessor::fadersMoved() {
  // The track bars are the source from here on, so a pending update of them from the atomics is
  // dropped.
  fadersDue_ = false;
  faderLeft_ = inputGainLeft.position();
  faderRight_ = inputGainRight.position();
  applyGain();
  inputGainLeftDb.setText(faderText(inputGainLeft.position()), Notify::Silent);
  inputGainRightDb.setText(faderText(inputGainRight.position()), Notify::Silent);
}

void EqProcessor::applyGain() {
  // Shifts the fader range to start at zero: -16383 becomes 0, 0 becomes 16383 and 16383 becomes
  // 32766.
  chain_.inputGainLeft.setVolume(faderLeft_.load() + 16383);
  chain_.inputGainRight.setVolume(faderRight_.load() + 16383);
}

void EqProcessor::showFaders() {
  const int left = faderLeft_.load(), right = faderRight_.load();
  // Silent, so that showing a position does not feed it back through fadersMoved while the step
  // may already have set a newer one.
  inputGainLeft.setPosition(left, Notify::Silent);
  inputGainRight.setPosition(right, Notify::Silent);
  inputGainLeftDb.setText(faderText(left), Notify::Silent);
  inputGainRightDb.setText(faderText(right), Notify::Silent);
}

void EqProcessor::resetGains(bool left, bool right) {
  if (left) gains_.left.fill(0);
  if (right) gains_.right.fill(0);
}

void EqProcessor::drawRealtimeChart() {
  const bool suggestion = realtimeSuggestion.isChecked();
  QVector<ChartPoint> left, right, sugLeft, sugRight, zero;
  // The loop below includes its upper bound, hence the size less one. With an empty item list the
  // bound is -1, no point is added and the chart gets empty series.
  const int bands =
      std::min({layout_.bandCount, int(layout_.eqLeft.items.size()) - 1, int(layout_.eqRight.items.size()) - 1});
  for (int k = 0; k <= bands; ++k) {
    const FilterItem& l = layout_.eqLeft.items[k];
    // The geometric mean is the middle on the log axis: 100 to 400 Hz gives 200 Hz. Edges below 1
    // Hz count as 1, which keeps a band starting at 0 Hz off zero.
    const double hz = std::sqrt(std::max(l.lowHz, 1.0) * std::max(l.highHz, 1.0));  // band centre
    left.append({hz, l.gainDb, QString()});
    right.append({hz, layout_.eqRight.items[k].gainDb, QString()});
    zero.append({hz, 0, QString()});
    if (suggestion) {
      sugLeft.append({hz, suggested_.left[std::size_t(k)], QString()});
      sugRight.append({hz, suggested_.right[std::size_t(k)], QString()});
    }
  }
  realtimeChart.setPoints(0, std::move(left));
  realtimeChart.setPoints(1, std::move(right));
  // With the suggestion switched off these lists are empty, which takes earlier suggestion curves
  // off the chart.
  realtimeChart.setPoints(2, std::move(sugLeft));
  realtimeChart.setPoints(3, std::move(sugRight));
  realtimeChart.setPoints(4, std::move(zero));
}

void EqProcessor::refreshRealtimeChart() { chartCall_.request(); }

QString EqProcessor::modeText(RenderPass pass) {
  // Any other pass reads as idle. The trailing spaces bring the three texts to the same length.
  return pass == RenderPass::Hunting ? "Hunting. " : pass == RenderPass::Recording ? "Record.  " : "Idle.    ";
}

// May run on the pulling thread, so it touches no control directly: it works on atomics, the gain
// stages and the transport, and requests the rest.
void EqProcessor::HuntingStep() {
  const bool mastering = status_.run.mastering();
  // 1. The chart with the band gains, display only.
  refreshRealtimeChart();
  // 2. Progress.
  const std::int64_t length = chain_.lengthFrames();
  // The guard keeps an empty length out of the division. A quarter of the way through, the result
  // is 25.
  if (length > 1) transport_.showProgress(int(chain_.positionFrames() * 100 / length), mastering);
  // 3. Latching: an overflow anywhere in the last second shows as a red latched indicator.
  transport_.latchIndicators(!mastering);
  // 4. and 5. Lowering the gain.
  const bool hunting = processing_.pass(Processor::Eq) == RenderPass::Hunting;
  // The second option does not look at the pass, only at whether mastering runs, so outside
  // mastering it also covers hunting. A recording within mastering is never lowered.
  const bool lower = (lowerWhenHunting_.load() && hunting) || (lowerWhenPlaying_.load() && !mastering);
  if (lower && (transport_.latched[0].isRed() || transport_.latched[1].isRed())) {
    // The step rounds to 833 positions: from 0 that is about -0.45 dB, and more further down,
    // about -0.9 dB from -8000. Both channels drop by the same count even if only one overflowed,
    // and the clamp stops them at the bottom.
    const int step = int(roundHalfEven(kHuntingStep));
    faderLeft_ = std::clamp(faderLeft_.load() - step, -16383, 16383);
    faderRight_ = std::clamp(faderRight_.load() - step, -16383, 16383);
    applyGain();
    // Set after the positions are stored, so a refresh that sees the flag also finds the new
    // values.
    fadersDue_ = true;
    // Handled overflows are unlatched, or the same one would lower the gain again at the next
    // step.
    transport_.latched[0].set(false);
    transport_.latched[1].set(false);
    reports_.request("DSP-EQ : Hunting - Lowering Gain for Overflows.");
    // Only hunting goes back to retry the passage at the lower gain; ordinary playback carries on
    // from where it is.
    if (rewindWhenHunting_.load() && hunting) {
      transport_.rewindForOverflow();
      reports_.request("DSP-EQ : Hunting - Lower and Rewind -20% for Overflow Retry.");
    }
  }
  // Comes last, so the refresh it asks for can pick up the flag and indicators changed above.
  transport_.requestRefresh();
}

}  // namespace qelm
