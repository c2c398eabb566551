#pragma once
// Draws a spectrogram control: time runs left to right, low bands at the bottom, level as colour
// from dark blue (silence) through green and yellow to red (full scale).

#include <QImage>
#include <QWidget>

#include "core/control.h"

namespace qelm {

class ScrollingSpectrumView : public QWidget {
  Q_OBJECT
 public:
  explicit ScrollingSpectrumView(Spectrogram& spectrogram, QWidget* parent = nullptr);
  QSize sizeHint() const override { return {400, 130}; }
  // The colour of a level in dB (the floor and below: the background colour).
  static QRgb colourOf(float db);
  // The picture of the current columns, one pixel a column and band.
  QImage picture() const;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  Spectrogram& spectrogram_;
};

}  // namespace qelm
