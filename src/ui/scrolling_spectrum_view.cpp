/*
 * Turns a level history into an image and stretches it over the widget. The binding made in the
 * constructor requests a repaint, and paintEvent then builds the picture afresh from the
 * spectrogram, so no copy of the data is kept here. The widget holds a reference, so the
 * spectrogram must outlive it.
 */
#include "ui/scrolling_spectrum_view.h"

#include <QPainter>
#include <algorithm>

#include "ui/control_binding.h"

namespace qelm {

ScrollingSpectrumView::ScrollingSpectrumView(Spectrogram& spectrogram, QWidget* parent)
    : QWidget(parent), spectrogram_(spectrogram) {
  setMinimumSize(160, 80);
  new ControlBinding(spectrogram, this, [this] { update(); });
}

QRgb ScrollingSpectrumView::colourOf(float db) {
  // -90 dB .. 0 dB onto a blue, cyan, green, yellow, red ramp.
  const float t = std::clamp((db + 90.f) / 90.f, 0.f, 1.f);
  struct Stop {
    float at;
    int r, g, b;
  };
  static const Stop stops[] = {
      {0.f, 0, 0, 48}, {0.3f, 0, 96, 192}, {0.55f, 0, 192, 96}, {0.8f, 240, 224, 0}, {1.f, 255, 32, 0}};
  for (int i = 1; i < 5; ++i) {
    if (t <= stops[i].at) {
      const Stop& a = stops[i - 1];
      const Stop& b = stops[i];
      // The position between two stops: -45 dB gives t = 0.5, between 0.3 and 0.55, so f = 0.8 and
      // the colour is (0, 172, 115).
      const float f = (t - a.at) / (b.at - a.at);
      return qRgb(int(a.r + f * (b.r - a.r)), int(a.g + f * (b.g - a.g)), int(a.b + f * (b.b - a.b)));
    }
  }
  return qRgb(255, 32, 0);
}

QImage ScrollingSpectrumView::picture() const {
  const QVector<QVector<float>> columns = spectrogram_.columns();
  const int bands = spectrogram_.bands();
  QImage image(Spectrogram::kHistory, bands, QImage::Format_RGB32);
  image.fill(colourOf(Spectrogram::kFloorDb));
  // The newest column sits at the right edge.
  const int offset = Spectrogram::kHistory - int(columns.size());
  for (int x = 0; x < columns.size(); ++x)
    for (int b = 0; b < bands && b < columns[x].size(); ++b)
      image.setPixel(offset + x, bands - 1 - b, colourOf(columns[x][b]));
  return image;
}

void ScrollingSpectrumView::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.drawImage(rect(), picture());
  p.setPen(palette().color(QPalette::Mid));
  p.drawRect(rect().adjusted(0, 0, -1, -1));
  p.setPen(Qt::white);
  p.drawText(rect().adjusted(4, 2, -4, -2), Qt::AlignLeft | Qt::AlignTop, spectrogram_.caption());
}

}  // namespace qelm
