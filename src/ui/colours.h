#pragma once
// The model's colours as Qt colours.

#include <QColor>

#include "core/colour.h"

namespace qelm {

inline QColor toQColor(const Colour& c, const QColor& fallback = QColor()) {
  return c.valid ? QColor(c.r, c.g, c.b) : fallback;
}

// Black or white, whichever reads better on `background`.
inline QColor textOn(const QColor& background) {
  const double luminance = 0.299 * background.redF() + 0.587 * background.greenF() + 0.114 * background.blueF();
  return luminance > 0.5 ? QColor(Qt::black) : QColor(Qt::white);
}

}  // namespace qelm
