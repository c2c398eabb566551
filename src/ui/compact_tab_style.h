#pragma once
// The application's style with less room around tab captions, so the twelve main pages and the
// longer nested page rows fit a 1280-pixel wide window without scroll arrows.

#include <QProxyStyle>

namespace qelm {

class CompactTabStyle : public QProxyStyle {
  Q_OBJECT
 public:
  using QProxyStyle::QProxyStyle;
  int pixelMetric(PixelMetric metric, const QStyleOption* option = nullptr,
                  const QWidget* widget = nullptr) const override;

  // One instance for the whole run, owned by the application.
  static QStyle* instance();
};

}  // namespace qelm
