/*
 * Caps the horizontal room around tab captions at 12 and passes other metrics on to the base
 * style.
 */
#include "ui/compact_tab_style.h"

#include <QApplication>
#include <QPointer>

namespace qelm {

int CompactTabStyle::pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const {
  if (metric == PM_TabBarTabHSpace) return std::min(QProxyStyle::pixelMetric(metric, option, widget), 12);
  return QProxyStyle::pixelMetric(metric, option, widget);
}

QStyle* CompactTabStyle::instance() {
  static QPointer<CompactTabStyle> style;
  // QPointer turns null if the style is deleted, so the next call builds another.
  if (!style) {
    style = new CompactTabStyle(QApplication::style()->name());
    style->setParent(qApp);
  }
  return style;
}

}  // namespace qelm
