#pragma once
// A round lamp in the model's colour, bright when on and dimmed when off.

#include <QColor>
#include <QWidget>

namespace qelm {

class LedWidget : public QWidget {
  Q_OBJECT
 public:
  explicit LedWidget(QWidget* parent = nullptr);
  void setState(bool on, const QColor& colour);
  bool isOn() const { return on_; }
  QColor colour() const { return colour_; }
  QSize sizeHint() const override { return {16, 16}; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  bool on_ = false;
  QColor colour_ = Qt::darkBlue;
};

}  // namespace qelm
