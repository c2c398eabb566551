#pragma once
// A small circular activity indicator: turns while enabled, rests grey while disabled.

#include <QTimer>
#include <QWidget>

namespace qelm {

class SpinnerWidget : public QWidget {
  Q_OBJECT
 public:
  explicit SpinnerWidget(QWidget* parent = nullptr);
  QSize sizeHint() const override { return {20, 20}; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  QTimer timer_;
  int angle_ = 0;
};

}  // namespace qelm
