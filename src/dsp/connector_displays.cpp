/*
 * Creates the displays named for a chain and fills them from the connector's level, RMS, waveform
 * and spectrum values. The constructor leaves a null pointer for each empty name, and refresh()
 * and clear() test for it, so a chain may have any subset of displays. A clock limits how often
 * refresh() does its work.
 */
#include "dsp/connector_displays.h"

#include <cmath>

#include "core/numbers.h"

namespace qelm {

namespace {
const char* kChannel[2] = {"Left", "Right"};

double bandCentreHz(int band, int bands) {
  // The connector's bands run from 20 Hz to 20 kHz on a log scale.
  return 20 * std::pow(1000.0, (band + 0.5) / bands);
}
}  // namespace

ConnectorDisplays::ConnectorDisplays(ControlModel& model, const ConnectorDisplayNames& n, const Clock& clock)
    : clock_(clock) {
  for (int c = 0; c < 2; ++c) {
    const QString side = kChannel[c];
    if (!n.levels[c].isEmpty()) levels[c] = &model.progressBar({n.levels[c], side + " Level", n.page, "Levels"}, 100);
    if (!n.meters[c].isEmpty()) meters[c] = &model.label({n.meters[c], side + " RMS", n.page, "Levels"}, meterText(-100));
    if (!n.oscilloscopes[c].isEmpty()) {
      Chart& ch = model.chart({n.oscilloscopes[c], side + " Oscilloscope", n.page, "Oscilloscope"}, 1);
      ch.setSeriesStyle(0, side, true, c == 0 ? colours::blue() : colours::red());
      // Points are placed by index, so the axis ends at 127 for 128 points.
      ch.setAxisX({false, 0, kScopePoints - 1, false, QString()});
      ch.setAxisY({false, -1, 1, false, QString()});
      oscilloscopes[c] = &ch;
    }
    if (!n.spectra[c].isEmpty()) {
      Chart& ch = model.chart({n.spectra[c], side + " Spectrum", n.page, "Spectrum"}, 1);
      ch.setSeriesStyle(0, side, true, c == 0 ? colours::blue() : colours::red());
      ch.setAxisX({false, 20, 20000, true, "Hz"});
      ch.setAxisY({false, -100, 0, false, "dB"});
      spectra[c] = &ch;
    }
    if (!n.spectrograms[c].isEmpty())
      spectrograms[c] =
          &model.spectrogram({n.spectrograms[c], side + " Spectrogram", n.spectrogramPage, "Spectrogram"},
                             kSpectrogramBands);
  }
}

// Levels of -100 dB and below read as silence; -12.34 reads -12.3 dB.
QString ConnectorDisplays::meterText(float db) { return db <= -100 ? QString("-inf dB") : fmt("%2.1f", db) + " dB"; }

void ConnectorDisplays::refresh(const Connector& connector, bool force) {
  const std::int64_t now = clock_.nowMs();
  // The first call draws at once. After a draw at 1000 ms, a call at 1039 returns early and one at
  // 1040 draws. A forced refresh restarts the interval as well.
  if (!force && shown_ && now - last_ < kIntervalMs) return;
  shown_ = true;
  last_ = now;
  for (int c = 0; c < 2; ++c) {
    // A level above full scale is capped at 1, so the bar stops at 100; 0.256 gives 26.
    if (levels[c]) levels[c]->setPosition(int(std::lround(std::min(connector.level(c), 1.f) * 100)));
    if (meters[c]) meters[c]->setText(meterText(connector.meterDb(c)));
    if (oscilloscopes[c]) {
      const std::vector<float> wave = connector.waveform(c, kScopePoints);
      QVector<ChartPoint> points;
      points.reserve(int(wave.size()));
      for (std::size_t i = 0; i < wave.size(); ++i) points.append({double(i), wave[i], QString()});
      oscilloscopes[c]->setPoints(0, std::move(points));
    }
    if (spectra[c]) {
      const std::vector<float> bands = connector.spectrum(c, kSpectrumBands);
      QVector<ChartPoint> points;
      points.reserve(int(bands.size()));
      for (int b = 0; b < int(bands.size()); ++b)
        points.append({bandCentreHz(b, kSpectrumBands), bands[std::size_t(b)], QString()});
      spectra[c]->setPoints(0, std::move(points));
    }
    if (spectrograms[c]) {
      // Asks for its own, finer split, since the column must have the band count the spectrogram
      // was created with. Each refresh that gets through adds one column.
      const std::vector<float> bands = connector.spectrum(c, kSpectrogramBands);
      spectrograms[c]->addColumn(QVector<float>(bands.begin(), bands.end()));
    }
  }
}

// The refresh interval is left running, so an unforced refresh soon afterwards can still be
// skipped.
void ConnectorDisplays::clear() {
  for (int c = 0; c < 2; ++c) {
    if (levels[c]) levels[c]->setPosition(0);
    if (meters[c]) meters[c]->setText(meterText(-100));
    if (oscilloscopes[c]) oscilloscopes[c]->clearSeries(0);
    if (spectra[c]) spectra[c]->clearSeries(0);
    if (spectrograms[c]) spectrograms[c]->clear();
  }
}

}  // namespace qelm
