/*
 * Builds the Qt widget for a control of the model and links the two in both directions.
 * buildControlWidget() picks a builder by the control's kind. In most builders a ControlBinding
 * copies the control's state into the widget, at once and after each change, while a Qt signal
 * carries user input back to the control. Such input must not be confused with the binding's own
 * writes, so the builders use signals that only the user causes, compare values first, or ask the
 * binding whether it is updating. The lambdas hold the control by reference, so it must outlive
 * its widget.
 */
#include "ui/control_widgets.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <algorithm>

#include "ui/chart_view.h"
#include "ui/colours.h"
#include "ui/control_binding.h"
#include "ui/envelope_editor.h"
#include "ui/grid_view.h"
#include "ui/led_widget.h"
#include "ui/scrolling_spectrum_view.h"

namespace qelm {

namespace {

// Returns null when the caption is empty at build time; such a control gets no caption label, even
// if a caption is set later.
QLabel* captionLabel(const Control& control) {
  const QString text = control.caption();
  if (text.isEmpty()) return nullptr;
  auto* label = new QLabel(text);
  label->setBuddy(nullptr);
  return label;
}

// Keeps a caption label in step with the control's caption (captions change: menu mirroring,
// buttons that switch between Play and Stop ...).
void syncCaption(QPointer<QLabel> label, const Control& control) {
  // The QPointer is null once the label has been deleted.
  if (!label) return;
  const QString text = control.caption();
  if (label->text() != text) label->setText(text);
}

// A valid colour gives a full style sheet with black or white text to suit it. Without one the
// sheet is empty, which brings back the normal look of the application.
void setButtonColour(QPushButton* button, const Colour& colour) {
  const QString sheet = colour.valid ? QString(
                                           "QPushButton { background-color: %1; color: %2; border: 1px solid #777; "
                                           "border-radius: 4px; padding: 3px 10px; }")
                                           .arg(toQColor(colour).name(), textOn(toQColor(colour)).name())
                                     : QString();
  // Setting a style sheet makes Qt style the button afresh, so an equal one is not set again.
  if (button->styleSheet() != sheet) button->setStyleSheet(sheet);
}

// A mouse press on a memo, LED, level bar or label runs its reaction, as a click on it would.
class ClickReaction : public QObject {
 public:
  ClickReaction(Control& control, QObject* parent) : QObject(parent), control_(control) {}
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::MouseButtonPress) control_.react();
    // The press still goes on to the widget, so selecting text in a label or memo keeps working.
    return false;
  }

 private:
  Control& control_;
};

QWidget* checkBox(CheckBox& c) {
  auto* w = new QCheckBox;
  // clicked() comes from the user and not from setChecked(), so the binding's own writes cause no
  // reaction.
  QObject::connect(w, &QCheckBox::clicked, w, [&c](bool on) { c.setChecked(on, Notify::React); });
  new ControlBinding(c, w, [w, &c] {
    w->setText(c.caption());
    w->setChecked(c.isChecked());
  });
  return w;
}

QWidget* radio(CheckBox& c) {
  auto* w = new QRadioButton;
  w->setAutoExclusive(false);  // the model unchecks the others of its group
  auto* binding = new ControlBinding(c, w, [w, &c] {
    w->setText(c.caption());
    w->setChecked(c.isChecked());
  });
  // A click always checks; clicking a checked radio button leaves it checked.
  QObject::connect(w, &QRadioButton::clicked, w, [&c, binding] {
    c.setChecked(true, Notify::React);
    // Without auto-exclusion Qt unticks a ticked radio button when it is clicked. Refreshing at
    // once puts the mark back from the model, without waiting for a change signal.
    binding->refreshNow();
  });
  return w;
}

QWidget* comboBox(ComboBox& c) {
  auto* w = new QComboBox;
  w->setSizeAdjustPolicy(QComboBox::AdjustToContents);
  w->setMinimumContentsLength(8);
  // activated() reports only a choice made by the user, so refilling the list or setting the index
  // below causes no reaction.
  QObject::connect(w, &QComboBox::activated, w, [&c](int index) { c.setIndex(index, Notify::React); });
  new ControlBinding(c, w, [w, &c] {
    const QStringList items = c.items();
    QStringList shown;
    for (int i = 0; i < w->count(); ++i) shown << w->itemText(i);
    // The list is rebuilt only when its texts differ, because clear() drops the selection and
    // would disturb an open list. The index is set afterwards, when the items it refers to exist.
    if (shown != items) {
      w->clear();
      w->addItems(items);
    }
    if (w->currentIndex() != c.index()) w->setCurrentIndex(c.index());
  });
  return w;
}

QWidget* edit(Edit& c) {
  auto* w = new QLineEdit;
  w->setMinimumWidth(80);
  // The value is taken when editing ends (Enter or leaving the field), so a half-typed number
  // never reaches a reaction that reads it.
  QObject::connect(w, &QLineEdit::editingFinished, w, [w, &c] {
    // editingFinished() also comes when the field is left without a change, so equal text must not
    // run the reaction again.
    if (w->text() != c.text()) c.setText(w->text(), Notify::React);
  });
  new ControlBinding(c, w, [w, &c] {
    const QString text = c.text();
    // setText() moves the cursor to the end, so the field is left alone when it already holds the
    // text.
    if (w->text() != text) w->setText(text);
  });
  return w;
}

QWidget* trackBar(TrackBar& c) {
  auto* box = new QWidget;
  auto* layout = new QHBoxLayout(box);
  layout->setContentsMargins(0, 0, 0, 0);
  auto* slider = new QSlider(Qt::Horizontal);
  slider->setObjectName(c.name() + ".slider");
  auto* value = new QLabel;
  value->setMinimumWidth(value->fontMetrics().horizontalAdvance("-00000"));
  value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  layout->addWidget(slider, 1);
  layout->addWidget(value);
  auto* binding = new ControlBinding(c, box, [slider, value, &c] {
    // setRange() and setValue() can both emit valueChanged(). Blocking the slider keeps a value
    // clipped by a half-updated range from going back to the control.
    const QSignalBlocker block(slider);
    if (slider->minimum() != c.minimum() || slider->maximum() != c.maximum())
      slider->setRange(c.minimum(), c.maximum());
    // A tenth of the range: 0 to 100 gives 10. For 0 to 5 the division gives 0, which is raised to
    // 1 so that paging still moves the slider.
    slider->setPageStep(std::max(1, (c.maximum() - c.minimum()) / 10));
    slider->setValue(c.position());
    value->setText(QString::number(c.position()));
  });
  QObject::connect(slider, &QSlider::valueChanged, box, [&c, binding, value](int v) {
    if (binding->updating()) return;
    // The number is written here as well, because the binding's refresh is queued and would lag
    // behind the drag.
    value->setText(QString::number(v));
    c.setPosition(v, Notify::React);
  });
  return box;
}

QWidget* label(Label& c) {
  auto* w = new QLabel;
  w->setTextInteractionFlags(Qt::TextSelectableByMouse);
  w->installEventFilter(new ClickReaction(c, w));  // some labels act when clicked
  new ControlBinding(c, w, [w, &c] {
    const QString text = c.text();
    if (w->text() != text) w->setText(text);
    const Colour colour = c.colour();
    QPalette pal = w->palette();
    // A label without a colour of its own takes the application's text colour, which also undoes a
    // colour set earlier.
    const QColor fg = toQColor(colour, QApplication::palette().color(QPalette::WindowText));
    if (pal.color(QPalette::WindowText) != fg) {
      pal.setColor(QPalette::WindowText, fg);
      w->setPalette(pal);
    }
  });
  return w;
}

QWidget* led(Led& c) {
  auto* w = new LedWidget;
  w->installEventFilter(new ClickReaction(c, w));
  new ControlBinding(c, w, [w, &c] { w->setState(c.isOn(), toQColor(c.colour(), Qt::darkBlue)); });
  return w;
}

QWidget* progressBar(ProgressBar& c) {
  auto* w = new QProgressBar;
  w->setMinimumWidth(120);
  w->installEventFilter(new ClickReaction(c, w));
  new ControlBinding(c, w, [w, &c] {
    // A maximum of zero or less becomes the range 0 to 0, which Qt shows as a busy bar.
    if (w->maximum() != c.maximum()) w->setRange(0, std::max(0, c.maximum()));
    // QProgressBar ignores a value outside its range, so the position is clamped: 120 of 100 shows
    // as 100.
    w->setValue(std::clamp(c.position(), 0, std::max(0, c.maximum())));
  });
  return w;
}

QWidget* memo(Memo& c) {
  auto* w = new QPlainTextEdit;
  w->setLineWrapMode(c.isReadOnly() ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
  w->setReadOnly(c.isReadOnly());
  w->setMinimumHeight(120);
  // In a scrolling text widget the mouse events go to the viewport, so the filter has to sit
  // there.
  w->viewport()->installEventFilter(new ClickReaction(c, w));
  auto* binding = new ControlBinding(c, w, [w, &c] {
    const QString text = c.text();
    // setPlainText() resets the cursor and the undo history. While the user types, the change
    // comes back from the control with equal text and must not rewrite it.
    if (w->toPlainText() != text) w->setPlainText(text);
  });
  QObject::connect(w, &QPlainTextEdit::textChanged, w, [w, &c, binding] {
    // Each edit goes to the control at once, unlike the single-line field, which waits until
    // editing ends.
    if (!binding->updating()) c.setLines(w->toPlainText().split('\n'));
  });
  return w;
}

QWidget* button(Button& c) {
  auto* w = new QPushButton;
  // Enter pressed elsewhere in a dialog must not press this button.
  w->setAutoDefault(false);
  QObject::connect(w, &QPushButton::clicked, w, [&c] { c.click(); });
  new ControlBinding(c, w, [w, &c] {
    const QString text = c.caption();
    if (w->text() != text) w->setText(text);
    setButtonColour(w, c.colour());
  });
  return w;
}

}  // namespace

// The static casts rely on kind() matching the control's real class; a radio button is a CheckBox
// object too. The widgets made by the builders above have no parent, so the caller has to place or
// delete them.
ControlWidget buildControlWidget(Control& control) {
  ControlWidget out;
  switch (control.kind()) {
    case ControlKind::CheckBox:
      out.widget = checkBox(static_cast<CheckBox&>(control));
      break;
    case ControlKind::RadioButton:
      out.widget = radio(static_cast<CheckBox&>(control));
      break;
    case ControlKind::ComboBox:
      out.widget = comboBox(static_cast<ComboBox&>(control));
      out.caption = captionLabel(control);
      break;
    case ControlKind::Edit:
      out.widget = edit(static_cast<Edit&>(control));
      out.caption = captionLabel(control);
      break;
    case ControlKind::TrackBar:
      out.widget = trackBar(static_cast<TrackBar&>(control));
      out.caption = captionLabel(control);
      break;
    case ControlKind::Label:
      out.widget = label(static_cast<Label&>(control));
      out.caption = captionLabel(control);
      break;
    case ControlKind::Led:
      out.widget = led(static_cast<Led&>(control));
      out.caption = captionLabel(control);
      break;
    case ControlKind::ProgressBar:
      out.widget = progressBar(static_cast<ProgressBar&>(control));
      out.caption = captionLabel(control);
      break;
    case ControlKind::Memo:
      out.widget = memo(static_cast<Memo&>(control));
      out.caption = captionLabel(control);
      out.wide = true;
      break;
    case ControlKind::StringGrid:
      out.widget = new GridView(static_cast<StringGrid&>(control));
      out.caption = captionLabel(control);
      out.wide = true;
      break;
    case ControlKind::Chart:
      out.widget = new ChartView(static_cast<Chart&>(control));  // the caption is the chart's title
      out.wide = true;
      break;
    case ControlKind::Envelope:
      out.widget = new EnvelopeEditor(static_cast<Envelope&>(control));
      out.caption = captionLabel(control);
      out.wide = true;
      break;
    case ControlKind::Spectrogram:
      out.widget = new ScrollingSpectrumView(static_cast<Spectrogram&>(control));  // draws its caption
      break;
    case ControlKind::Button:
    case ControlKind::MenuItem:
      out.widget = button(static_cast<Button&>(control));
      break;
    case ControlKind::PageControl:
      // Page controls get no widget here, so the caller must expect a null one.
      return out;
  }
  out.widget->setObjectName(control.name());
  // Wide displays keep a readable height; a crowded page scrolls instead of squeezing them.
  if (out.wide) out.widget->setMinimumHeight(control.kind() == ControlKind::Chart ? 220 : 130);
  if (out.caption) {
    // The caption label follows caption changes through the control's own signal, queued like
    // every other refresh.
    QPointer<QLabel> caption = out.caption;
    // This second binding belongs to the caption label, so the label is also greyed out and given
    // the hint together with the control.
    new ControlBinding(control, out.caption, [caption, &control] { syncCaption(caption, control); });
  }
  return out;
}

}  // namespace qelm
