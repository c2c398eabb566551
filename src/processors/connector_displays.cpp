/*
 * Carries the connector's latest levels, waveforms and spectra from the pulling thread to the
 * window. The constructor creates a display only where a name is given, and the null or set
 * pointers then decide what capture copies and what the main thread draws. Frames travel through a
 * queue: capture fills it, while show and clear empty it.
 */
#include "processors/connector_displays.h"

#include <algorithm>
#include <cmath>

#include "core/numbers.h"

namespace qelm {

namespace {
const char* kChannel[2] = {"Left", "Right"};

// The added half puts the point in the middle of its band on the log scale: of 32 bands, band 0
// lands at about 22.3 Hz and band 31 at about 17954 Hz.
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
    if (!n.meters[c].isEmpty())
      meters[c] = &model.label({n.meters[c], side + " RMS", n.page, "Levels"}, meterText(-100));
    if (!n.oscilloscopes[c].isEmpty()) {
      Chart& ch = model.chart({n.oscilloscopes[c], side + " Oscilloscope", n.page, "Oscilloscope"}, 1);
      ch.setSeriesStyle(0, side, true, c == 0 ? colours::blue() : colours::red());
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
      spectrograms[c] = &model.spectrogram({n.spectrograms[c], side + " Spectrogram", n.spectrogramPage, "Spectrogram"},
                                           kSpectrogramBands);
  }
}

// The floor and anything below it read as "-inf dB"; -12.34 reads as "-12.3 dB".
QString ConnectorDisplays::meterText(float db) { return db <= -100 ? QString("-inf dB") : fmt("%2.1f", db) + " dB"; }

bool ConnectorDisplays::capture(const Connector& connector, bool force) {
  const std::int64_t now = clock_.nowMs();
  // The flag lets the first frame through whatever the clock reads. After a frame at 1000 ms, a
  // call at 1039 is refused and one at 1040 is taken. A forced frame restarts the interval too.
  if (!force && taken_ && now - last_ < kIntervalMs) return false;
  taken_ = true;
  last_ = now;
  Frame f;
  for (int c = 0; c < 2; ++c) {
    f.level[std::size_t(c)] = connector.level(c);
    f.meterDb[std::size_t(c)] = connector.meterDb(c);
    if (oscilloscopes[c]) {
      // The copy runs to the end of the returned vector, so that must hold no more than
      // kScopePoints values; a shorter one leaves zeros behind it.
      const std::vector<float> wave = connector.waveform(c, kScopePoints);
      std::copy(wave.begin(), wave.end(), f.wave[std::size_t(c)].begin());
    }
    if (spectra[c]) {
      const std::vector<float> bands = connector.spectrum(c, kSpectrumBands);
      std::copy(bands.begin(), bands.end(), f.spectrum[std::size_t(c)].begin());
    }
    if (spectrograms[c]) {
      const std::vector<float> bands = connector.spectrum(c, kSpectrogramBands);
      std::copy(bands.begin(), bands.end(), f.column[std::size_t(c)].begin());
    }
  }
  // A main thread that falls behind loses frames, never blocks the pulling thread.
  frames_.push(f);
  return true;
}

void ConnectorDisplays::show() {
  Frame f;
  bool any = false;
  // The pop that ends the loop has to leave the frame as it was, because it is then shown as the
  // latest.
  while (frames_.pop(f)) {
    any = true;
    for (int c = 0; c < 2; ++c)
      if (spectrograms[c])
        spectrograms[c]->addColumn(QVector<float>(f.column[std::size_t(c)].begin(), f.column[std::size_t(c)].end()));
  }
  if (any) showLatest(f);
}

void ConnectorDisplays::showLatest(const Frame& f) {
  for (int c = 0; c < 2; ++c) {
    const std::size_t i = std::size_t(c);
    // The bar stops at full scale: 0.25 gives 25, 1.7 gives 100.
    if (levels[c]) levels[c]->setPosition(int(std::lround(std::min(f.level[i], 1.f) * 100)));
    if (meters[c]) meters[c]->setText(meterText(f.meterDb[i]));
    if (oscilloscopes[c]) {
      QVector<ChartPoint> points;
      points.reserve(kScopePoints);
      for (int k = 0; k < kScopePoints; ++k) points.append({double(k), f.wave[i][std::size_t(k)], QString()});
      oscilloscopes[c]->setPoints(0, std::move(points));
    }
    if (spectra[c]) {
      QVector<ChartPoint> points;
      points.reserve(kSpectrumBands);
      for (int b = 0; b < kSpectrumBands; ++b)
        points.append({bandCentreHz(b, kSpectrumBands), f.spectrum[i][std::size_t(b)], QString()});
      spectra[c]->setPoints(0, std::move(points));
    }
  }
}

void ConnectorDisplays::clear() {
  Frame dropped;
  // Waiting frames go first, or the next show would draw them over the emptied displays.
  while (frames_.pop(dropped)) {
  }
  for (int c = 0; c < 2; ++c) {
    if (levels[c]) levels[c]->setPosition(0);
    if (meters[c]) meters[c]->setText(meterText(-100));
    if (oscilloscopes[c]) oscilloscopes[c]->clearSeries(0);
    if (spectra[c]) spectra[c]->clearSeries(0);
    if (spectrograms[c]) spectrograms[c]->clear();
  }
}

}  // namespace qelm
