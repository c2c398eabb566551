/*
 * Keeps the settings of each compressor band and channel in step with the controls that show them.
 * Moving a control runs its reaction, which writes the band's value, then the label, and for
 * attack, release and ratio also an edit field. A suggestion goes the other way: it fills the
 * bands first and then updates the controls silently. Bands 1 to 8 have controls; 0, 9 and 10
 * exist only as values.
 */
#include "dsp/compressor_bands.h"

#include "core/numbers.h"

#include <cmath>

namespace qelm {

namespace {
QString page(int k) { return QString("DSP-Compressor Processor/DSP-Compressor Controls/Multiband %1").arg(k); }
const char* kSide[2] = {"L", "R"};
}  // namespace

// Dividing by 2.302, about ln 10, turns the natural logarithm into 20 * log10. Position 32768
// gives a quotient of 1 and so 0 dB; -13616 gives 46384 / 92768 = 0.5, shown as -6.02. The
// position must stay above -60000 for the logarithm to exist, which the slider's minimum of -59999
// ensures.
QString CompressorBands::thresholdText(double position) {
  return fmt("%2.2f", -std::fabs(20 * std::log((position + 60000) / 92768) / 2.302));
}

CompressorBands::CompressorBands(ControlModel& model, Status& status) : model_(model), status_(status) {
  // Slot 0 of controls_ stays unused so that k matches the band index and the number in the
  // control names.
  for (int k = 1; k <= 8; ++k) {
    BandControls& c = controls_[k];
    for (int ch = 0; ch < 2; ++ch) {
      const QString side = kSide[ch];
      const QString group = ch == 0 ? "Left" : "Right";
      const QString lower = ch == 0 ? "L" : "R";
      c.threshold[ch] = &model.trackBar({QString("SLth%1%2").arg(k).arg(side), "Threshold", page(k), group}, -59999,
                                        32768, 32768);
      c.thresholdText[ch] = &model.label({QString("SLth%1%2Text").arg(k).arg(side), "", page(k), group}, "0.00");
      c.attack[ch] = &model.trackBar({QString("wh1att%1%2").arg(lower).arg(k), "Attack", page(k), group}, 1, 250, 10);
      c.attackText[ch] = &model.label({QString("wh1att%1%2Text").arg(lower).arg(k), "", page(k), group}, "10 mS");
      c.release[ch] =
          &model.trackBar({QString("wh1dec%1%2").arg(lower).arg(k), "Release", page(k), group}, 1, 500, 100);
      c.releaseText[ch] = &model.label({QString("wh1dec%1%2Text").arg(lower).arg(k), "", page(k), group}, "100 mS");
      const QString ratioName = ch == 0 ? QString("Wh1ratioL%1").arg(k) : QString("wh1ratioR%1").arg(k);
      c.ratio[ch] = &model.trackBar({ratioName, "Ratio", page(k), group}, 100, 999, 100);
      c.ratioText[ch] = &model.label({ratioName + "Text", "", page(k), group}, "1.00:1");
    }
    // Comes after both channels are created, because the reactions are attached through the stored
    // pointers.
    bindBand(k);
  }
}

void CompressorBands::bindBand(int k) {
  BandControls& c = controls_[k];
  for (int ch = 0; ch < 2; ++ch) {
    TrackBar* th = c.threshold[ch];
    // The reactions capture this, so the object must stay at its address for as long as the
    // controls can call them.
    th->setReaction([this, k, ch, th] {
      bands[k][ch].threshold = float(th->position());
      controls_[k].thresholdText[ch]->setText(thresholdText(th->position()));
    });
    TrackBar* at = c.attack[ch];
    at->setReaction([this, k, ch, at] {
      bands[k][ch].attack = float(at->position());
      controls_[k].attackText[ch]->setText(QString::number(at->position()) + " mS");
      // While the automatic setting is off, or its check box does not exist, the band's edit
      // follows the wheel. Left and right share that one edit, so it shows whichever wheel moved
      // last. The silent write keeps the edit from reacting in turn.
      auto* autoAttack = model_.findAs<CheckBox>("DSPCautoAttack");
      if (!(autoAttack && autoAttack->isChecked()))
        if (auto* e = model_.findAs<Edit>(QString("DSPCautoAttack%1").arg(k)))
          e->setText(QString::number(at->position()), Notify::Silent);
    });
    TrackBar* rel = c.release[ch];
    rel->setReaction([this, k, ch, rel] {
      bands[k][ch].release = float(rel->position());
      controls_[k].releaseText[ch]->setText(QString::number(rel->position()) + " mS");
      auto* autoDecay = model_.findAs<CheckBox>("DSPCautoDecay");
      if (!(autoDecay && autoDecay->isChecked()))
        if (auto* e = model_.findAs<Edit>(QString("DSPCautoDecay%1").arg(k)))
          e->setText(QString::number(rel->position()), Notify::Silent);
    });
    TrackBar* ra = c.ratio[ch];
    ra->setReaction([this, k, ch, ra] {
      // The wheel counts hundredths: position 250 is a ratio of 2.5 and reads 2.50:1.
      bands[k][ch].ratio = ra->position() / 100.0f;
      controls_[k].ratioText[ch]->setText(fmt("%2.2f", bands[k][ch].ratio) + ":1");
      auto* autoRatio = model_.findAs<CheckBox>("DSPCautoRatio");
      if (!(autoRatio && autoRatio->isChecked()))
        if (auto* e = model_.findAs<Edit>(QString("DSPCautoRatio%1").arg(k)))
          e->setText(fmt("%2.2f", bands[k][ch].ratio), Notify::Silent);
    });
  }
}

// Clears measurements and switches, but leaves threshold, ratio, attack and release as set. An
// index outside 0..10 is ignored.
void CompressorBands::resetBandState(int b) {
  if (b < 0 || b > 10) return;
  for (CompressorChannel& ch : bands[b]) {
    ch.compression = true;
    ch.band = true;
    ch.keptThreshold = 32768;
    ch.envelope = 0;
    ch.over = 0;
    ch.peakIn = ch.peakOut = ch.maxOver = 0;
    ch.inputMagnitude = ch.outputMagnitude = 0;
    ch.blockReduction = ch.maxReduction = 0;
  }
}

void CompressorBands::applySuggestion(const std::array<SuggestedBand, 11>& suggested) {
  for (int b = 0; b <= 10; ++b)
    for (int ch = 0; ch < 2; ++ch) {
      CompressorChannel& c = bands[b][ch];
      c.threshold = float(suggested[b].threshold[ch]);
      c.ratio = float(suggested[b].ratio[ch]);
      c.attack = float(suggested[b].attack[ch]);
      c.release = float(suggested[b].release[ch]);
    }
  // The wheels show the values in force; their labels follow without feeding the edits back.
  for (int k = 1; k <= 8; ++k) {
    BandControls& c = controls_[k];
    for (int ch = 0; ch < 2; ++ch) {
      const CompressorChannel& s = bands[k][ch];
      // The wheels take whole numbers, while the band keeps the fraction: an attack of 12.7 shows
      // as 12. A reaction here would write 12 back into the band, so the move is silent and the
      // labels are set by hand below.
      c.attack[ch]->setPosition(int(std::trunc(s.attack)), Notify::Silent);
      c.release[ch]->setPosition(int(std::trunc(s.release)), Notify::Silent);
      c.ratio[ch]->setPosition(int(std::trunc(s.ratio * 100)), Notify::Silent);
      c.attackText[ch]->setText(QString::number(int(std::trunc(s.attack))) + " mS");
      c.releaseText[ch]->setText(QString::number(int(std::trunc(s.release))) + " mS");
      c.ratioText[ch]->setText(fmt("%2.2f", s.ratio) + ":1");
      // Same formula as thresholdText(), with the unit added. Only the label takes the new level;
      // the slider is not moved.
      c.thresholdText[ch]->setText(fmt("%2.2f", -std::fabs(std::log((s.threshold + 60000) / 92768.0) * 20 / 2.302)) +
                                   " dB");
    }
  }
}

}  // namespace qelm
