/*
 * Turns fader positions from -16383 to 16383 into stage settings and dB texts. Each fader's
 * reaction sets the chain and then rewrites its text, while text clicks and menu commands only
 * move a fader and leave the rest to that reaction. The input level also lives in the shared
 * settings, because the processing side can lower it: applyInput() reads it from there, and
 * showInputLevel() brings the fader back in line.
 */
#include "processors/compressor/compressor_faders.h"

#include <cmath>
#include <cstdlib>

#include "core/numbers.h"
#include "core/page_paths.h"

namespace qelm {

namespace {
const char* kMenu = menus::kDspCompressor;
}  // namespace

QString CompressorFaders::levelText(int position) {
  // 2.302 is close to ln 10, so this is 20 · log10 of the gain (position + 16384) / 16384.
  // Position -4780 gives 11604 / 16384 = 0.708, shown as -3.0; the lowest position, -16383, still
  // leaves 1 / 16384 inside the logarithm, about -84.3 dB.
  return fmt("%2.1f", 20 * std::log((position + 16384.0) / 16384.0) / 2.302);
}

QString CompressorFaders::balanceText(int position) {
  if (position == 0) return "0.00";
  // Either direction weakens one side, hence the absolute value: 8192 leaves half, shown as -6.0.
  return fmt("%2.1f", 20 * std::log((16384.0 - std::abs(position)) / 16384.0) / 2.302);
}

CompressorFaders::CompressorFaders(ControlModel& model, CompressorChain& chain, CompressorShared& shared)
    : inputLevel(model.trackBar({"CslL", "Input Level", pages::kCompressorPlayer, "Input"}, -16383, 16383, 0)),
      inputBalance(model.trackBar({"CslR", "Input Balance", pages::kCompressorPlayer, "Input"}, -16383, 16383, 0)),
      outputLevel(model.trackBar({"CsoutL", "Output Level", pages::kCompressorPlayer, "Output"}, -16383, 16383, 0)),
      outputBalance(model.trackBar({"CsoutR", "Output Balance", pages::kCompressorPlayer, "Output"}, -16383, 16383, 0)),
      inputLevelText(model.label({"CslLText", "", pages::kCompressorPlayer, "Input"}, levelText(0))),
      inputBalanceText(model.label({"CslRText", "", pages::kCompressorPlayer, "Input"}, balanceText(0))),
      outputLevelText(model.label({"CsoutLText", "", pages::kCompressorPlayer, "Output"}, "0.00")),
      outputBalanceText(model.label({"CsoutRText", "", pages::kCompressorPlayer, "Output"}, balanceText(0))),
      chain_(chain),
      shared_(shared) {
  inputLevel.setReaction([this] {
    // Stored first, since applyInput() takes the level from the shared settings and not from the
    // fader.
    shared_.inputLevel = inputLevel.position();
    applyInput();
    inputLevelText.setText(levelText(inputLevel.position()));
  });
  inputBalance.setReaction([this] {
    // The balance goes to the stages outside the layout too, so a layout change only has to renew
    // the volumes.
    for (Volume& v : chain_.bandInputGains) v.setPanning(inputBalance.position());
    inputBalanceText.setText(balanceText(inputBalance.position()));
  });
  outputLevel.setReaction([this] {
    chain_.outputGain.setVolume(outputLevel.position() + 16383);
    outputLevelText.setText(outputLevel.position() == 0 ? QString("0.00") : levelText(outputLevel.position()));
  });
  outputBalance.setReaction([this] {
    chain_.outputGain.setPanning(outputBalance.position());
    outputBalanceText.setText(balanceText(outputBalance.position()));
  });
  // Clicking a text puts its fader back to 0.
  inputLevelText.setReaction([this] { inputLevel.setPosition(0); });
  inputBalanceText.setReaction([this] { inputBalance.setPosition(0); });
  outputLevelText.setReaction([this] { outputLevel.setPosition(0); });
  outputBalanceText.setReaction([this] { outputBalance.setPosition(0); });
  model.menuCommand(kMenu, "Input Volume 0 db", [this] { inputLevel.setPosition(0); });
  model.menuCommand(kMenu, "Master Volume 0 dB", [this] { outputLevel.setPosition(0); });
  model.menuCommand(kMenu, "Input Volume -3 dB", [this] { inputLevel.setPosition(kMinus3Db); });
  model.menuCommand(kMenu, "Master Volume -3 dB", [this] { outputLevel.setPosition(kMinus3Db); });
  model.menuCommand(kMenu, "Input Balance 0 dB", [this] { inputBalance.setPosition(0); });
  model.menuCommand(kMenu, "Master Balance 0dB", [this] { outputBalance.setPosition(0); });
}

void CompressorFaders::applyInput() {
  // Bands outside the layout stay silent.
  const int n = shared_.activeBands.load();
  for (int k = 0; k < CompressorChain::kBands; ++k)
    chain_.bandInputGains[std::size_t(k)].setVolume(k < n ? shared_.inputLevel.load() + 16383 : 0);
}

void CompressorFaders::showInputLevel(int position) {
  // Silent, because the stages already run at this level; the text is normally the reaction's work
  // and so has to be written here.
  inputLevel.setPosition(position, Notify::Silent);
  inputLevelText.setText(levelText(inputLevel.position()));
}

}  // namespace qelm
