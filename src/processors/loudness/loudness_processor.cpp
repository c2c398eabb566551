/*
 * Keeps the loudness controls, the playing chain and the limiter stages in step, and turns scan
 * results into fader positions. A moved fader reaches setGain(), setBalance() or outputChanged(),
 * which write to the chain and refresh the texts. Code that moves a control with Notify::Silent
 * skips its reaction and so has to make the matching update itself. Opening a file runs the scans;
 * their suggestion is applied by the copy commands or by prepareRender(), which sets up the faders
 * before a pass. The meters get their steps through two hooks on the transport.
 */
#include "processors/loudness/loudness_processor.h"

#include <QFileInfo>
#include <cmath>

#include "core/numbers.h"
#include "core/page_paths.h"
#include "formats/analysis_record.h"
#include "processors/loudness/loudness_faders.h"

namespace qelm {

namespace {
const char* kMenu = "DSP-Loudness";

// Forces the minus sign, so a threshold always reads as a level below full scale.
QString thresholdText(int position) { return fmt("%2.2f", -std::fabs(LevelDb(position / 32768.0))); }
// At position 0 the text is replaced, because the balance text has one decimal there and these
// labels show two.
QString withDb(int position, const QString& text) { return position == 0 ? QString("0.00 dB") : text + " dB"; }
}  // namespace

// Sets the reactions first, then the hooks into chain and transport, and last the starting values,
// so that faders, texts, chain and stages agree before the first sound.
LoudnessProcessor::LoudnessProcessor(ControlModel& model, Status& status, Messenger& messenger, LoudnessChain& chain,
                                     ChainTransport& transport, LoudnessPresets& presets, LoudnessScans& scans,
                                     EqProcessor& eq)
    : meters(model, stages, transport, eq),
      gainFader(model.trackBar({"LLslL", "Gain", pages::kLoudnessControls, "Gain"}, loudness::kGainMin,
                               loudness::kGainMax, 0)),
      mixingGainFader(model.trackBar({"L1LoudGain", "Gain", pages::kMixingLoudness, "Gain and Balance"},
                                     loudness::kGainMin, loudness::kGainMax, 0)),
      balanceFader(model.trackBar({"LLslR", "Balance", pages::kLoudnessControls, "Balance"}, loudness::kBalanceMin,
                                  loudness::kBalanceMax, 0)),
      playerBalanceFader(model.trackBar({"LslR1", "Balance", pages::kLoudnessPlayer, "Balance"}, loudness::kBalanceMin,
                                        loudness::kBalanceMax, 0)),
      mixingBalanceFader(model.trackBar({"Llbal1", "Balance", pages::kMixingLoudness, "Gain and Balance"},
                                        loudness::kBalanceMin, loudness::kBalanceMax, 0)),
      outputLevelFader(
          model.trackBar({"LsoutL", "Output Level", pages::kLoudnessControls, "Output"}, -16383, 16383, 0)),
      outputBalanceFader(
          model.trackBar({"LsoutR", "Output Balance", pages::kLoudnessControls, "Output"}, -16383, 16383, 0)),
      rmsLimiterThreshold(model.trackBar({"LSLth1L", "Rms Limiter", pages::kTubes, "Tube RMS"}, 29200, 32767, 32767)),
      peakLimiterThreshold(
          model.trackBar({"LSLth2L", "Peak Limiter", pages::kTubes, "Tube Peak"}, 29200, 32767, 32767)),
      limiterMargin(
          model.trackBar({"LSLmargin1M", "Brickwall Limiter", pages::kTubes, "Brickwall"}, 29200, 32767, 32767)),
      endAtMinus03(model.checkBox({"MasterEndLoudness03", "End master loudess at -0.3 dB (else near 0 dB)",
                                   pages::kMasteringOptions, "Mastering"},
                                  false)),
      faderReset(model.checkBox(
          {"DSPloudnessfaderreset", "Reset Faders before processing", pages::kLoudnessOptions, ""}, true)),
      status_(status),
      messenger_(messenger),
      chain_(chain),
      transport_(transport),
      presets_(presets),
      scans_(scans),
      gainText_(model.label({"LLnL", "Gain", pages::kLoudnessControls, "Gain"}, loudness::gainText(0))),
      gainLabel_(model.label({"L1LoudGainText", "Gain", pages::kMixingLoudness, "Gain and Balance"}, "0.0 dB")),
      balanceText_(model.label({"LLnR", "Balance", pages::kLoudnessControls, "Balance"}, "0.0")),
      balanceLabel1_(model.label({"LslR1Text", "Balance", pages::kLoudnessPlayer, "Balance"}, "0.00 dB")),
      balanceLabel2_(model.label({"Llbal1Text", "Balance", pages::kMixingLoudness, "Gain and Balance"}, "0.00 dB")),
      outLevelText_(model.label({"LsoutLText", "Output Level", pages::kLoudnessControls, "Output"}, "0.0")),
      outBalanceText_(model.label({"LsoutRText", "Output Balance", pages::kLoudnessControls, "Output"}, "0.0")),
      balanceSet_(model.checkBox({"AutoRecBalanceSet", "Auto Record Balance - Apply Suggested Balance",
                                  pages::kLoudnessOptions, "Auto Record"},
                                 true)),
      gainSet_(model.checkBox(
          {"AutoRecGainSet", "Auto Record Gain - Set Suggested Gain", pages::kLoudnessOptions, "Auto Record"}, true)),
      preGainSet_(model.checkBox({"AutoRecBalanceGain", "Auto Record Balance - Apply Pre-Gain Suggestion",
                                  pages::kLoudnessOptions, "Auto Record"},
                                 true)) {
  // Faders.
  for (TrackBar* f : {&gainFader, &mixingGainFader}) f->setReaction([this, f] { setGain(f->position()); });
  // Each fader passes on its own position, and setBalance() then moves the other two.
  for (TrackBar* f : {&balanceFader, &playerBalanceFader, &mixingBalanceFader})
    f->setReaction([this, f] { setBalance(f->position()); });
  for (TrackBar* f : {&outputLevelFader, &outputBalanceFader}) f->setReaction([this] { outputChanged(); });
  // Limiter sliders, wheels and switches.
  thresholdText_ = {&model.label({"LSLth1LText", "Rms Limiter", pages::kTubes, "Tube RMS"}),
                    &model.label({"LSLth2LText", "Peak Limiter", pages::kTubes, "Tube Peak"}),
                    &model.label({"LSLmargin1MText", "Brickwall Limiter", pages::kTubes, "Brickwall"})};
  // This array ends with the constructor, so the reactions below copy the pointers out of it.
  const std::array<TrackBar*, 3> sliders = {&rmsLimiterThreshold, &peakLimiterThreshold, &limiterMargin};
  for (int i = 0; i < 3; ++i) {
    // One shared reaction is enough, as thresholdsChanged() reads all three sliders again.
    sliders[i]->setReaction([this] { thresholdsChanged(); });
    // A click on a threshold's text sets its slider to 0 dB.
    thresholdText_[i]->setReaction([s = sliders[i]] { s->setPosition(32768); });
  }
  const char* keys[2] = {"Rms", "Peak"};
  const char* groups[2] = {"Tube RMS", "Tube Peak"};
  for (int s = 0; s < 2; ++s) {
    const LimiterStage stage = LimiterStage(s);
    // The wheels start from the same table that applyLimiterPreset() goes back to.
    const auto& d = LoudnessStages::kDefaults[s];
    attackWheel[s] =
        &model.trackBar({QString("L%1Attack").arg(keys[s]), "Attack", pages::kTubes, groups[s]}, 1, 25, int(d.attack));
    ratioWheel[s] =
        &model.trackBar({QString("L%1Ratio").arg(keys[s]), "Ratio", pages::kTubes, groups[s]}, 1, 100, int(d.ratio));
    TrackBar* attack = attackWheel[s];
    TrackBar* ratio = ratioWheel[s];
    // The text is set at once so that it follows the wheel; the control step later writes it again
    // from the stage's own settings.
    attack->setReaction([this, stage, attack, s] {
      stages.setAttack(stage, float(attack->position()));
      meters.attackText[s]->setText(QString::number(attack->position()) + " mS");
    });
    ratio->setReaction([this, stage, ratio, s] {
      stages.setRatio(stage, float(ratio->position()));
      meters.ratioText[s]->setText(QString::number(ratio->position()) + ":1");
    });
  }
  // The rows follow the order of LimiterStage, because the row number is cast to a stage here and
  // `enabled` is indexed by stage in applyLimiterPreset().
  const char* switches[4][3] = {{"LRmsOn", "Tube RMS", "Tube RMS"},
                                {"LPeakOn", "Tube Peak", "Tube Peak"},
                                {"LTubeOn", "Discrete Tube Compressor", "Discrete Tube Compressor"},
                                {"LBrickwallOn", "Brickwall", "Brickwall"}};
  for (int i = 0; i < 4; ++i) {
    CheckBox* box = &model.checkBox({switches[i][0], switches[i][1], pages::kTubes, switches[i][2]});
    box->setReaction([this, box, i] { stages.setEnabled(LimiterStage(i), box->isChecked()); });
    enabled[i] = box;
  }
  declareCommands(model);

  // The chain: the four hooks, the steps of the ring buffer and the records cleared at play and stop.
  stages.attach(chain_);
  // These two hooks run on the pulling thread and capture `this`, which is why the destructor
  // stops the transport.
  transport_.controlStep = [this] { meters.controlStep(); };
  transport_.displayStep = [this] { meters.displayStep(); };
  // With `context_` as the receiver, Qt runs the slots in the thread of that object and drops the
  // connections when it is destroyed.
  QObject::connect(&transport_, &ChainTransport::levelRecordsRestart, &context_,
                   [this] { stages.requestClearLevelRecords(); });
  QObject::connect(&transport_, &ChainTransport::opening, &context_,
                   [this](const QString& copy) { runScans(copy, false); });
  QObject::connect(&transport_, &ChainTransport::indicatorsCleared, &context_, [this] {
    meters.resetHold(0);
    meters.resetHold(1);
  });
  QObject::connect(&presets_, &LoudnessPresets::limiterSelected, &context_,
                   [this](const LimiterPreset& p) { applyLimiterPreset(p); });
  QObject::connect(&presets_, &LoudnessPresets::rescanRequested, &context_, [this] { rescanLoaded(); });
  // Calls the setters even though the faders already stand at 0, since the chain and the stage
  // positions still have to get their values.
  setGain(0);
  setBalance(0);
  outputChanged();
  applyLimiterPreset(presets_.limiter());
}

// While audio is pulled, the hooks above still call into `meters` and `stages`, so the pulling has
// to end before those members are destroyed.
LoudnessProcessor::~LoudnessProcessor() {
  if (transport_.playing() || transport_.rendering()) transport_.stop();
}

void LoudnessProcessor::declareCommands(ControlModel& model) {
  auto reporting = [this](const char* text, std::function<void()> then) { return status_.reporting(text, then); };
  model.command({"", "Loudness Reset", pages::kLoudnessControls, "Loudness"},
                reporting("DSP-Loudness : Default Reset.", [this] { reset(); }));
  model.menuCommand(kMenu, "DSP-Loudness Reset", reporting("DSP-Loudness : Reset.", [this] { reset(); }));
  // Scans the loaded file again after the choice, so that the suggestion matches the new preset.
  // The button adds a status text; the menu item runs this directly.
  auto preset = [this] {
    presets_.SelectLimiterPreset();
    rescanLoaded();
  };
  model.command({"", "Loudness Preset", pages::kLoudnessControls, "Loudness"},
                reporting("DSP-Loudness : Setup Suggestion Preset.", preset));
  model.menuCommand(kMenu, "DSP-Loudness Preset", preset);
  model.command({"", "Copy Gain", pages::kLoudnessControls, "Loudness"},
                [this] { copyGain("QELM Status : Gain Suggestion Copyed."); });
  model.menuCommand(kMenu, "Copy Gain Suggestion", [this] { copyGain("DSP-Loudness : Gain Suggestion Copyed."); });
  model.command({"", "Copy Balance", pages::kLoudnessControls, "Loudness"},
                [this] { copyBalance("QELM Status : Balance Suggestion Copyed."); });
  model.menuCommand(kMenu, "Copy Balance Suggestion",
                    [this] { copyBalance("DSP-Loudness : Balance Suggestion Copyed."); });

  // Moves one fader and leaves the rest to its reaction, setGain(), which brings the mixing fader,
  // the stages and the texts along.
  auto gainZero = [this] { gainFader.setPosition(0); };
  auto balanceZero = [this] { setBalance(0); };
  model.menuCommand(kMenu, "Loudness Gain 0 dB", reporting("DSP-Loudness : Reset Gain.", gainZero));
  model.menuCommand(kMenu, "Loudness Balance 0 dB", reporting("DSP-Loudness : Reset Balance.", balanceZero));
  model.menuCommand(kMenu, "RMS Limiter Threshold 0 dB", [this] { rmsLimiterThreshold.setPosition(32768); });
  model.menuCommand(kMenu, "Peak Limiter 0 dB", [this] { peakLimiterThreshold.setPosition(32768); });
  // Clicks on the texts and captions of the faders.
  for (Label* l :
       {&gainText_, &gainLabel_, &model.label({"LGainCaption", "", pages::kLoudnessControls, "Gain"}, "Gain")})
    l->setReaction(gainZero);
  for (Label* l : {&balanceText_, &balanceLabel1_, &balanceLabel2_,
                   &model.label({"LBalanceCaption", "", pages::kLoudnessControls, "Balance"}, "Balance"),
                   &model.label({"LRCaption", "", pages::kLoudnessControls, "Balance"}, "R")})
    l->setReaction(balanceZero);
  // Position -800 reads -0.4 in both output texts: 15584 / 16384 is 0.951, or -0.43 dB.
  outLevelText_.setReaction([this] { outputLevelFader.setPosition(-800); });
  outBalanceText_.setReaction([this] { outputBalanceFader.setPosition(-800); });
  // The brickwall's hold indicators go dark with its Reset buttons or a click on an indicator.
  for (int c = 0; c < 2; ++c) {
    const QString side = c == 0 ? "L" : "R";
    model.button({"LBwReset" + side, "Reset", pages::kTubes, "Brickwall"}).setReaction([this, c] {
      meters.resetHold(c);
    });
    // A click on the clip or on the hold indicator has the same effect, and also darkens the
    // channel's clip light on the player page.
    for (Led* led : meters.brickwallLeds(c)) led->setReaction([this, c] { meters.resetHold(c); });
  }
}

// Splits the gain evenly over three stages in series, each taking a third of the level in dB.
// Position 16384 is 6.02 dB; a third is 2.007 dB, which gives stage position 4258 and volume
// 20641. Position 0 gives stage position -1 and volume 16382, because the search looks for a level
// strictly below.
void LoudnessProcessor::setGain(int position) {
  position = std::clamp(position, loudness::kGainMin, loudness::kGainMax);
  // Silent, as the reaction of either fader would call setGain() again.
  for (TrackBar* f : {&gainFader, &mixingGainFader}) f->setPosition(position, Notify::Silent);
  stagePosition_ = loudness::stagePosition(position, stagePosition_);
  // Adding 16383 shifts the fader scale so that its lowest position, -16383, would be volume 0.
  for (FloatGain* v : {&chain_.gainStage1, &chain_.gainStage2, &chain_.gainStage3})
    v->setVolume(stagePosition_ + 16383);
  showGain(position);
}

void LoudnessProcessor::showGain(int position) {
  const QString text = loudness::gainText(position);
  gainText_.setText(text);
  gainLabel_.setText(text + " dB");
}

// The common way in for three faders, the suggestion and the resets. The position goes to the
// chain as it is, with its sign choosing the side, while the texts show a level with the sign
// turned: 8172 reads 6.0.
void LoudnessProcessor::setBalance(int position) {
  position = std::clamp(position, loudness::kBalanceMin, loudness::kBalanceMax);
  for (TrackBar* f : {&balanceFader, &playerBalanceFader, &mixingBalanceFader})
    f->setPosition(position, Notify::Silent);
  chain_.balanceStage.setPanning(position);
  showBalance(position);
}

void LoudnessProcessor::showBalance(int position) {
  const QString text = loudness::balanceText(position);
  balanceText_.setText(text);
  balanceLabel1_.setText(withDb(position, text));
  balanceLabel2_.setText(withDb(position, text));
}

// Reads both faders afresh, so it can serve as their reaction and also be called after silent
// moves.
void LoudnessProcessor::outputChanged() {
  chain_.outputGain.setVolume(outputLevelFader.position() + 16383);
  chain_.outputGain.setPanning(outputBalanceFader.position());
  outLevelText_.setText(loudness::gainText(outputLevelFader.position()));
  outBalanceText_.setText(loudness::balanceText(outputBalanceFader.position()));
}

void LoudnessProcessor::thresholdsChanged() {
  stages.setThreshold(LimiterStage::Rms, float(rmsLimiterThreshold.position()));
  stages.setThreshold(LimiterStage::Peak, float(peakLimiterThreshold.position()));
  stages.setMargin(limiterMargin.position());
  // The tube stage has no slider, so its fixed threshold is written along with the others.
  stages.setThreshold(LimiterStage::Tube, LoudnessStages::kTubeThreshold);
  const std::array<TrackBar*, 3> sliders = {&rmsLimiterThreshold, &peakLimiterThreshold, &limiterMargin};
  for (int i = 0; i < 3; ++i) thresholdText_[i]->setText(thresholdText(sliders[i]->position()));
}

// Silent moves are used throughout, so each control is paired with a direct call to its stage or
// text. The order matters: the stages go off first, then take their defaults and thresholds, and
// come on last, so that none is switched on with the thresholds of the preset before.
void LoudnessProcessor::applyLimiterPreset(const LimiterPreset& p) {
  // 1. Everything off and back to the defaults.
  for (int i = 0; i < 4; ++i) {
    enabled[i]->setChecked(false, Notify::Silent);
    stages.setEnabled(LimiterStage(i), false);
  }
  meters.resetReadouts();
  stages.restoreDefaults();
  for (int s = 0; s < 2; ++s) {
    const auto& d = LoudnessStages::kDefaults[s];
    attackWheel[s]->setPosition(int(d.attack), Notify::Silent);
    ratioWheel[s]->setPosition(int(d.ratio), Notify::Silent);
    // The silent moves above skip the wheel reactions that would have written these texts.
    meters.attackText[s]->setText(QString::number(int(d.attack)) + " mS");
    meters.ratioText[s]->setText(QString::number(int(d.ratio)) + ":1");
  }
  // 2. The preset's thresholds.
  rmsLimiterThreshold.setPosition(p.rms, Notify::Silent);
  peakLimiterThreshold.setPosition(p.peak, Notify::Silent);
  limiterMargin.setPosition(p.brickwall, Notify::Silent);
  thresholdsChanged();
  // 3. Its switches; the tube compressor always runs.
  const std::pair<LimiterStage, bool> on[] = {{LimiterStage::Rms, p.rmsOn},
                                              {LimiterStage::Peak, p.peakOn},
                                              {LimiterStage::Tube, true},
                                              {LimiterStage::Brickwall, p.brickwallOn}};
  for (const auto& [stage, state] : on) {
    // Box and stage are set separately, because the silent change does not reach the reaction that
    // would enable the stage.
    enabled[int(stage)]->setChecked(state, Notify::Silent);
    stages.setEnabled(stage, state);
  }
}

// Returns thresholds, gain, balance and output to neutral. The limiter switches and the attack and
// ratio wheels keep their settings; only applyLimiterPreset() puts those back.
void LoudnessProcessor::reset() {
  meters.clearCharts();
  for (TrackBar* s : {&rmsLimiterThreshold, &peakLimiterThreshold, &limiterMargin})
    s->setPosition(32767, Notify::Silent);
  thresholdsChanged();
  setGain(0);
  setBalance(0);
  outputLevelFader.setPosition(0, Notify::Silent);
  outputBalanceFader.setPosition(0, Notify::Silent);
  outputChanged();
}

// Returns false and leaves the faders alone for a silent file.
bool LoudnessProcessor::ApplySuggestedBalance() {
  const LoudnessSuggestion s = scans_.suggestion();
  if (s.silent) {
    status_.report("DSP-Loudness : No balance suggestion for a silent file; the balance stays.");
    return false;
  }
  // `balanceAttenuation_` is updated by the call and stands in when the suggestion is out of
  // reach. A suggested balance of -6 dB sets position 8172, which the text shows as 6.0.
  setBalance(loudness::balancePosition(s.balance, balanceAttenuation_));
  return true;
}

bool LoudnessProcessor::ApplySuggestedGain() {
  const LoudnessSuggestion s = scans_.suggestion();
  // An infinite or NaN gain has no fader position, so it is treated like silence.
  if (s.silent || !std::isfinite(s.gain)) {
    status_.report("DSP-Loudness : No gain suggestion for a silent file; the gain stays.");
    return false;
  }
  // A suggestion of 3.0 dB with the box ticked becomes 2.7 dB, which is position 5971.
  const double target = endAtMinus03.isChecked() ? s.gain - 0.3 : s.gain;
  gainPosition_ = loudness::gainPosition(target, gainPosition_);
  setGain(gainPosition_);
  return true;
}

// The result is not needed here, since ApplySuggestedGain() reports a refusal itself, after this
// text.
void LoudnessProcessor::copyGain(const char* text) {
  status_.report(text);
  ApplySuggestedGain();
}

void LoudnessProcessor::copyBalance(const char* text) {
  status_.report(text);
  ApplySuggestedBalance();
}

void LoudnessProcessor::runScans(const QString& file, bool forBalanceRender) {
  // With no file the suggestion of the last scan stays in force.
  if (file.isEmpty()) return;
  scans_.scan(file, forBalanceRender);
  // Read straight after the scan, so scan() must have its result ready when it returns.
  if (scans_.suggestion().silent)
    messenger_.message("DSP-Loudness : " + QFileInfo(file).fileName() +
                       " is silent: no balance or gain can be suggested; the faders keep their positions.");
}

// Puts the faders in place, scans the pass's input, then applies the suggestions the option boxes
// allow. The suggestions have to wait for the scan, or the pass would run with values from the
// file before.
void LoudnessProcessor::prepareRender(bool balance, const QString& input) {
  if (faderReset.isChecked()) {
    setGain(0);
    setBalance(0);
    // The output level is left where it is; just the output balance returns to 0. The move is
    // silent, so outputChanged() has to carry it to the chain.
    outputBalanceFader.setPosition(0, Notify::Silent);
    outputChanged();
  }
  scans_.recomputeSuggestion();
  if (balance) {
    // One step below 0 yields the same stage position as 0, namely -1, so the stages play at the
    // same volume while the fader reads -1.
    setGain(-1);
    balancePending = 1;
    gainPending = 0;
  } else {
    // Done even when the fader reset is off, so a gain pass starts with a centred balance. The two
    // pending flags are set as a pair, with one of them 1.
    setBalance(0);
    balancePending = 0;
    gainPending = 1;
  }
  runScans(input, balance);
  if (balance) {
    // The two boxes are independent: either suggestion can be applied without the other, and with
    // neither the pass keeps the positions set above.
    if (balanceSet_.isChecked()) ApplySuggestedBalance();
    if (preGainSet_.isChecked()) ApplySuggestedGain();
    const LoudnessSuggestion s = scans_.suggestion();
    // Kept whether or not the boxes applied anything. The sign is turned as in the fader text, so
    // a balance of -6 is kept as 6.0.
    keptBalanceText = fmt("%2.1f", -s.balance);
    keptGainText = fmt("%2.1f", s.gain);
    keptPreGain = s.preGain;
  } else if (gainSet_.isChecked()) {
    ApplySuggestedGain();
  }
}

// Does nothing unless a file is loaded and has a working copy, so a preset can be chosen before
// anything is open.
void LoudnessProcessor::rescanLoaded() {
  if (transport_.loaded() && !transport_.workingCopy.isEmpty()) runScans(transport_.workingCopy, false);
}

}  // namespace qelm
