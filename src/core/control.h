#pragma once
// Controls of the main window as model objects: each holds its value, fires its reaction on a
// real change and tells observers (the window) through changed(). The model belongs to the main
// thread: the audio side reads mirrors (mirrorChecked, atomics) and hands its measurements over
// through MainThreadCall, and tests count reads and changes made elsewhere (readsOffMainThread,
// changesOffMainThread), so no value needs a lock. Every value is a Property: setting compares,
// stores and notifies by one rule.

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVector>
#include <atomic>
#include <functional>

#include "core/colour.h"

namespace qelm {

enum class ControlKind {
  CheckBox,
  RadioButton,
  ComboBox,
  Edit,
  TrackBar,
  Label,
  Led,
  ProgressBar,
  Memo,
  StringGrid,
  Chart,
  Envelope,
  Spectrogram,
  Button,
  MenuItem,
  PageControl,
};

QString controlKindName(ControlKind kind);

// React: a real change fires the control's reaction, as a click or edit would in the window.
// Silent: the value changes and observers see it, but the reaction does not run.
enum class Notify { React, Silent };

// What a module says about a control when it declares it.
struct ControlDecl {
  QString name;     // component name; empty for buttons and menu items known by caption only
  QString caption;  // caption shown on or beside the control
  QString page;     // page path, captions joined by "/": "Analyzer Suggestion/Options"
  QString group;    // group box caption inside the page, may be empty
};

class Control;

// One value of a control, read and set on the main thread. A change counts when the stored value
// differs afterwards; only a change emits changed() and, under React, runs the reaction.
template <class T>
class Property {
 public:
  Property(Control& owner, T value) : owner_(owner), value_(std::move(value)) {}
  Property(const Property&) = delete;
  Property& operator=(const Property&) = delete;

  T get() const;
  // Compares and stores, then notifies a real change. True for a real change.
  bool set(T value, Notify notify = Notify::Silent);
  // Changes the value in place; `change(T&)` returns whether it changed anything.
  template <class F>
  bool update(F&& change, Notify notify = Notify::Silent);
  // Compares and stores without notifying (the caller notifies through its control).
  bool store(T value);
  // `reader(const T&)`'s result, without a copy of the value.
  template <class F>
  auto read(F&& reader) const;

 private:
  Control& owner_;
  T value_;
};

class Control : public QObject {
  Q_OBJECT
  template <class>
  friend class Property;

 public:
  Control(ControlKind kind, ControlDecl decl);
  ~Control() override;

  ControlKind kind() const { return kind_; }
  const QString& name() const { return decl_.name; }
  const QString& page() const { return decl_.page; }
  const QString& group() const { return decl_.group; }
  QString caption() const;
  void setCaption(const QString& caption);
  bool isEnabled() const;
  void setEnabled(bool enabled);
  QString hint() const;
  void setHint(const QString& hint);

  // The value as text, for the automation command and diagnostics.
  virtual QString valueText() const = 0;
  // Sets the value from text; false when the text does not fit the control.
  virtual bool setValueText(const QString& text, Notify notify = Notify::React) = 0;

  void setReaction(std::function<void()> reaction);
  void react();

  // Changes made off the main thread so far, by every control (the model belongs to the main
  // thread; only tests of that rule read this).
  static int changesOffMainThread() { return offMainThread_.load(std::memory_order_relaxed); }
  static int readsOffMainThread() { return readsOffMainThread_.load(std::memory_order_relaxed); }

 Q_SIGNALS:
  void changed();

 protected:
  // Emits changed() and, for a real change under React, runs the reaction.
  void afterSet(bool realChange, Notify notify);
  // Counts a read made off the main thread.
  void noteRead() const;

 private:
  ControlKind kind_;
  ControlDecl decl_;
  Property<QString> caption_;
  Property<bool> enabled_{*this, true};
  Property<QString> hint_{*this, QString()};
  std::function<void()> reaction_;
  static inline std::atomic<int> offMainThread_{0};
  static inline std::atomic<int> readsOffMainThread_{0};
};

template <class T>
T Property<T>::get() const {
  owner_.noteRead();
  return value_;
}

template <class T>
bool Property<T>::store(T value) {
  if (value_ == value) return false;
  value_ = std::move(value);
  return true;
}

template <class T>
bool Property<T>::set(T value, Notify notify) {
  const bool real = store(std::move(value));
  owner_.afterSet(real, notify);
  return real;
}

template <class T>
template <class F>
bool Property<T>::update(F&& change, Notify notify) {
  const bool real = change(value_);
  owner_.afterSet(real, notify);
  return real;
}

template <class T>
template <class F>
auto Property<T>::read(F&& reader) const {
  owner_.noteRead();
  return reader(value_);
}

class CheckBox : public Control {
  Q_OBJECT
 public:
  CheckBox(ControlDecl decl, bool checked, ControlKind kind = ControlKind::CheckBox);
  bool isChecked() const;
  void setChecked(bool checked, Notify notify = Notify::React);
  QString valueText() const override;
  bool setValueText(const QString& text, Notify notify = Notify::React) override;
  // Radio buttons sharing a non-empty exclusive group uncheck each other.
  const QString& exclusiveGroup() const { return exclusiveGroup_; }
  void setExclusiveGroup(const QString& group) { exclusiveGroup_ = group; }
  void setExclusiveUncheck(std::function<void(CheckBox*)> fn) { uncheckOthers_ = std::move(fn); }

 private:
  Property<bool> checked_;
  QString exclusiveGroup_;
  std::function<void(CheckBox*)> uncheckOthers_;
};

// Keeps `value` equal to the box's state, for code on a thread that must not read controls.
void mirrorChecked(CheckBox& box, std::atomic<bool>& value);

class RadioButton : public CheckBox {
  Q_OBJECT
 public:
  RadioButton(ControlDecl decl, bool checked) : CheckBox(std::move(decl), checked, ControlKind::RadioButton) {}
};

class ComboBox : public Control {
  Q_OBJECT
 public:
  ComboBox(ControlDecl decl, QStringList items, int index);
  QStringList items() const;
  void setItems(const QStringList& items, Notify notify = Notify::Silent);
  int count() const;
  int index() const;
  QString text() const;  // the selected item's text, empty for none
  void setIndex(int index, Notify notify = Notify::React);
  QString valueText() const override;
  bool setValueText(const QString& text, Notify notify = Notify::React) override;

 private:
  struct Choice {
    QStringList items;
    int index;
    bool operator==(const Choice&) const = default;
  };
  Property<Choice> choice_;
};

class Edit : public Control {
  Q_OBJECT
 public:
  Edit(ControlDecl decl, QString text);
  QString text() const;
  void setText(const QString& text, Notify notify = Notify::React);
  // Reads the text as a number with "." as decimal separator; ok=false when it is not one.
  double toDouble(bool* ok) const;
  QString valueText() const override;
  bool setValueText(const QString& text, Notify notify = Notify::React) override;

 private:
  Property<QString> text_;
};

// Track bars, sliders and wheels: an integer position within a range.
class TrackBar : public Control {
  Q_OBJECT
 public:
  TrackBar(ControlDecl decl, int min, int max, int position);
  int minimum() const;
  int maximum() const;
  int position() const;
  void setRange(int min, int max);
  void setPosition(int position, Notify notify = Notify::React);
  QString valueText() const override;
  bool setValueText(const QString& text, Notify notify = Notify::React) override;

 private:
  struct Range {
    int min, max, position;
    bool operator==(const Range&) const = default;
  };
  Property<Range> range_;
};

class Label : public Control {
  Q_OBJECT
 public:
  Label(ControlDecl decl, QString text, Colour colour = Colour());
  QString text() const;
  void setText(const QString& text);
  Colour colour() const;
  void setColour(const Colour& colour);
  QString valueText() const override;
  bool setValueText(const QString& text, Notify notify = Notify::React) override;

 private:
  Property<QString> text_;
  Property<Colour> colour_;
};

class Led : public Control {
  Q_OBJECT
 public:
  Led(ControlDecl decl, bool on, Colour colour);
  bool isOn() const;
  Colour colour() const;
  void set(bool on, const Colour& colour);
  QString valueText() const override;
  bool setValueText(const QString& text, Notify notify = Notify::React) override;

 private:
  struct State {
    bool on;
    Colour colour;
    bool operator==(const State&) const = default;
  };
  Property<State> state_;
};

class ProgressBar : public Control {
  Q_OBJECT
 public:
  ProgressBar(ControlDecl decl, int max = 100);
  int position() const;
  int maximum() const;
  void setMaximum(int max);
  void setPosition(int position);
  QString valueText() const override;
  bool setValueText(const QString& text, Notify notify = Notify::React) override;

 private:
  Property<int> max_;
  Property<int> position_{*this, 0};
};

class Memo : public Control {
  Q_OBJECT
 public:
  Memo(ControlDecl decl, QStringList lines = {});
  QStringList lines() const;
  int lineCount() const;
  void setLines(const QStringList& lines);
  void addLine(const QString& line);
  void prependLine(const QString& line);
  void clear();
  QString text() const;  // lines joined with "\n"
  QString valueText() const override;
  bool setValueText(const QString& text, Notify notify = Notify::React) override;
  // A read-only memo is a text to read (help pages): the window wraps it and does not edit it.
  bool isReadOnly() const { return readOnly_; }
  void setReadOnly(bool readOnly) { readOnly_ = readOnly; }

 private:
  Property<QStringList> lines_;
  bool readOnly_ = false;
};

class StringGrid : public Control {
  Q_OBJECT
 public:
  StringGrid(ControlDecl decl, int columns, int rows);
  int columnCount() const;
  int rowCount() const;
  void setSize(int columns, int rows);  // keeps cells that still fit
  QString cell(int column, int row) const;
  void setCell(int column, int row, const QString& text);  // outside the grid: ignored
  QVector<int> columnWidths() const;
  void setColumnWidth(int column, int width);
  int fixedRows() const;
  int fixedColumns() const;
  void setFixed(int columns, int rows);
  void clearCells();
  QString valueText() const override;  // rows of tab-separated cells
  bool setValueText(const QString& text, Notify notify = Notify::React) override;

 private:
  struct Table {
    int columns = 0, rows = 0;
    int fixedColumns = 1, fixedRows = 1;
    QVector<QStringList> cells;  // [row][column]
    QVector<int> widths;
    bool operator==(const Table&) const = default;
  };
  Property<Table> table_;
};

struct ChartPoint {
  double x = 0;
  double y = 0;
  QString label;  // shown beside the point when not empty
  bool operator==(const ChartPoint&) const = default;
};

struct ChartSeries {
  QString title;
  bool line = true;  // line series, else point series
  Colour colour;
  bool visible = true;
  QVector<ChartPoint> points;
  bool operator==(const ChartSeries&) const = default;
};

struct ChartAxis {
  bool automatic = true;
  double minimum = 0;
  double maximum = 1;
  bool logarithmic = false;
  QString title;
  bool operator==(const ChartAxis&) const = default;
};

class Chart : public Control {
  Q_OBJECT
 public:
  Chart(ControlDecl decl, int seriesCount);
  int seriesCount() const;
  ChartSeries series(int index) const;
  void setSeriesStyle(int index, const QString& title, bool line, const Colour& colour);
  void setSeriesVisible(int index, bool visible);
  void setPoints(int index, QVector<ChartPoint> points);
  void addPoint(int index, ChartPoint point);
  void clearSeries(int index);
  void clearAll();
  ChartAxis axisX() const;
  ChartAxis axisY() const;
  void setAxisX(const ChartAxis& axis);
  void setAxisY(const ChartAxis& axis);
  QString valueText() const override;  // series sizes
  bool setValueText(const QString& text, Notify notify = Notify::React) override;

 private:
  Property<QVector<ChartSeries>> series_;
  Property<ChartAxis> x_{*this, ChartAxis()};
  Property<ChartAxis> y_{*this, ChartAxis()};
};

// A curve over positions 1..1000 with values -1200..+1200 that the user drags. Between points
// the value is linear; before the first and after the last point it holds their value.
struct EnvelopePoint {
  int position = 1;
  int value = 0;
  bool operator==(const EnvelopePoint&) const = default;
};

class Envelope : public Control {
  Q_OBJECT
 public:
  static constexpr int kFirst = 1, kLast = 1000, kMin = -1200, kMax = 1200;
  explicit Envelope(ControlDecl decl);
  QVector<EnvelopePoint> points() const;
  void setPoints(QVector<EnvelopePoint> points, Notify notify = Notify::React);
  void movePoint(int index, EnvelopePoint point, Notify notify = Notify::React);
  int valueAt(int position) const;
  void reset(Notify notify = Notify::React);  // flat line at 0 from 1 to 1000
  void clear(Notify notify = Notify::React);  // no points: every value is 0
  QString valueText() const override;         // "pos:value" pairs
  bool setValueText(const QString& text, Notify notify = Notify::React) override;

 private:
  Property<QVector<EnvelopePoint>> points_;
};

// Buttons and menu items: a caption and a click action. A click always runs the action.
class Button : public Control {
  Q_OBJECT
 public:
  Button(ControlDecl decl, ControlKind kind = ControlKind::Button);
  void click();
  Colour colour() const;
  void setColour(const Colour& colour);
  QString valueText() const override;
  bool setValueText(const QString& text, Notify notify = Notify::React) override;

 private:
  Property<Colour> colour_{*this, Colour()};
};

// Menu items: page holds the menu path ("QELM Menu/Files").
class MenuItem : public Button {
  Q_OBJECT
 public:
  explicit MenuItem(ControlDecl decl) : Button(std::move(decl), ControlKind::MenuItem) {}
};

// A page control: its pages' captions and the page shown.
class PageControl : public Control {
  Q_OBJECT
 public:
  PageControl(ControlDecl decl, QStringList pages);
  QStringList pageCaptions() const;
  int index() const;
  void setIndex(int index, Notify notify = Notify::React);
  QString tabPosition() const;  // "tpTop" or "tpBottom"
  QString tabStyle() const;     // "tsTabs" or "tsButtons"
  void setTabPosition(const QString& position);
  void setTabStyle(const QString& style);
  // The main page control also carries the window's title.
  QString windowTitle() const;
  void setWindowTitle(const QString& title);
  QString valueText() const override;  // the page captions, one a line
  bool setValueText(const QString& text, Notify notify = Notify::React) override;

 private:
  const QStringList pages_;
  Property<int> index_{*this, 0};
  Property<QString> tabPosition_{*this, "tpTop"};
  Property<QString> tabStyle_{*this, "tsTabs"};
  Property<QString> windowTitle_{*this, "QELM Sonvarra"};
};

// A scrolling time-frequency display: columns of band levels in dB, oldest first; the oldest
// column drops out once the history is full.
class Spectrogram : public Control {
  Q_OBJECT
 public:
  static constexpr int kHistory = 200;
  static constexpr float kFloorDb = -100.f;
  Spectrogram(ControlDecl decl, int bands);
  int bands() const { return bands_; }
  // A column with another band count is cut or padded with the floor.
  void addColumn(QVector<float> levelsDb);
  QVector<QVector<float>> columns() const;
  void clear();
  QString valueText() const override;  // the number of columns
  bool setValueText(const QString& text, Notify notify = Notify::React) override;

 private:
  const int bands_;
  Property<QVector<QVector<float>>> columns_{*this, {}};
};

// Colours the system names (clRed, clNavy ...).
namespace colours {
Colour red();
Colour navy();
Colour lime();
Colour green();
Colour maroon();
Colour black();
Colour blue();
}  // namespace colours

}  // namespace qelm
