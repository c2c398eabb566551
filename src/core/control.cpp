#include "core/control.h"

#include "core/numbers.h"

#include <algorithm>

namespace qelm {

using Lock = std::lock_guard<std::recursive_mutex>;

QString controlKindName(ControlKind kind) {
  switch (kind) {
    case ControlKind::CheckBox: return "check box";
    case ControlKind::RadioButton: return "radio button";
    case ControlKind::ComboBox: return "combo box";
    case ControlKind::Edit: return "edit";
    case ControlKind::TrackBar: return "track bar";
    case ControlKind::Label: return "label";
    case ControlKind::Led: return "LED";
    case ControlKind::ProgressBar: return "progress bar";
    case ControlKind::Memo: return "memo";
    case ControlKind::StringGrid: return "string grid";
    case ControlKind::Chart: return "chart";
    case ControlKind::Envelope: return "envelope editor";
    case ControlKind::Spectrogram: return "spectrogram";
    case ControlKind::Button: return "button";
    case ControlKind::MenuItem: return "menu item";
    case ControlKind::PageControl: return "page control";
  }
  return "control";
}

Control::Control(ControlKind kind, ControlDecl decl) : kind_(kind), decl_(std::move(decl)) {}
Control::~Control() = default;

QString Control::caption() const {
  Lock l(mutex_);
  return decl_.caption;
}

void Control::setCaption(const QString& caption) {
  {
    Lock l(mutex_);
    if (decl_.caption == caption) return;
    decl_.caption = caption;
  }
  Q_EMIT changed();
}

bool Control::isEnabled() const {
  Lock l(mutex_);
  return enabled_;
}

void Control::setEnabled(bool enabled) {
  {
    Lock l(mutex_);
    if (enabled_ == enabled) return;
    enabled_ = enabled;
  }
  Q_EMIT changed();
}

QString Control::hint() const {
  Lock l(mutex_);
  return hint_;
}

void Control::setHint(const QString& hint) {
  Lock l(mutex_);
  hint_ = hint;
}

void Control::setReaction(std::function<void()> reaction) {
  Lock l(mutex_);
  reaction_ = std::move(reaction);
}

void Control::react() {
  std::function<void()> fn;
  {
    Lock l(mutex_);
    fn = reaction_;
  }
  if (fn) fn();
}

void Control::afterSet(bool realChange, Notify notify) {
  if (!realChange) return;
  Q_EMIT changed();
  if (notify == Notify::React) react();
}

// ---- CheckBox / RadioButton

CheckBox::CheckBox(ControlDecl decl, bool checked, ControlKind kind)
    : Control(kind, std::move(decl)), checked_(checked) {}

bool CheckBox::isChecked() const {
  Lock l(mutex_);
  return checked_;
}

void CheckBox::setChecked(bool checked, Notify notify) {
  bool real;
  {
    Lock l(mutex_);
    real = checked_ != checked;
    checked_ = checked;
  }
  if (real && checked && uncheckOthers_) uncheckOthers_(this);
  afterSet(real, notify);
}

QString CheckBox::valueText() const { return isChecked() ? "true" : "false"; }

bool CheckBox::setValueText(const QString& text, Notify notify) {
  const QString t = text.trimmed().toLower();
  if (t == "true" || t == "1" || t == "yes" || t == "on") {
    setChecked(true, notify);
  } else if (t == "false" || t == "0" || t == "no" || t == "off") {
    setChecked(false, notify);
  } else {
    return false;
  }
  return true;
}

// ---- ComboBox

ComboBox::ComboBox(ControlDecl decl, QStringList items, int index)
    : Control(ControlKind::ComboBox, std::move(decl)), items_(std::move(items)), index_(index) {}

QStringList ComboBox::items() const {
  Lock l(mutex_);
  return items_;
}

void ComboBox::setItems(const QStringList& items, Notify notify) {
  {
    Lock l(mutex_);
    items_ = items;
    if (index_ >= items_.size()) index_ = -1;
  }
  Q_EMIT changed();
  if (notify == Notify::React) react();
}

int ComboBox::count() const {
  Lock l(mutex_);
  return int(items_.size());
}

int ComboBox::index() const {
  Lock l(mutex_);
  return index_;
}

QString ComboBox::text() const {
  Lock l(mutex_);
  return index_ >= 0 && index_ < items_.size() ? items_[index_] : QString();
}

void ComboBox::setIndex(int index, Notify notify) {
  bool real;
  {
    Lock l(mutex_);
    if (index < -1 || index >= items_.size()) index = -1;
    real = index_ != index;
    index_ = index;
  }
  afterSet(real, notify);
}

QString ComboBox::valueText() const { return QString::number(index()); }

bool ComboBox::setValueText(const QString& text, Notify notify) {
  bool ok = false;
  const int i = text.trimmed().toInt(&ok);
  if (ok && i >= -1 && i < count()) {
    setIndex(i, notify);
    return true;
  }
  // Otherwise an item's text selects that item.
  const int found = int(items().indexOf(text.trimmed()));
  if (found < 0) return false;
  setIndex(found, notify);
  return true;
}

// ---- Edit

Edit::Edit(ControlDecl decl, QString text) : Control(ControlKind::Edit, std::move(decl)), text_(std::move(text)) {}

QString Edit::text() const {
  Lock l(mutex_);
  return text_;
}

void Edit::setText(const QString& text, Notify notify) {
  bool real;
  {
    Lock l(mutex_);
    real = text_ != text;
    text_ = text;
  }
  afterSet(real, notify);
}

double Edit::toDouble(bool* ok) const { return parseNumber(text(), ok); }

QString Edit::valueText() const { return text(); }

bool Edit::setValueText(const QString& text, Notify notify) {
  setText(text, notify);
  return true;
}

// ---- TrackBar

TrackBar::TrackBar(ControlDecl decl, int min, int max, int position)
    : Control(ControlKind::TrackBar, std::move(decl)), min_(min), max_(max), position_(std::clamp(position, min, max)) {}

int TrackBar::minimum() const {
  Lock l(mutex_);
  return min_;
}

int TrackBar::maximum() const {
  Lock l(mutex_);
  return max_;
}

int TrackBar::position() const {
  Lock l(mutex_);
  return position_;
}

void TrackBar::setRange(int min, int max) {
  {
    Lock l(mutex_);
    min_ = min;
    max_ = std::max(min, max);
    position_ = std::clamp(position_, min_, max_);
  }
  Q_EMIT changed();
}

void TrackBar::setPosition(int position, Notify notify) {
  bool real;
  {
    Lock l(mutex_);
    position = std::clamp(position, min_, max_);
    real = position_ != position;
    position_ = position;
  }
  afterSet(real, notify);
}

QString TrackBar::valueText() const { return QString::number(position()); }

bool TrackBar::setValueText(const QString& text, Notify notify) {
  bool ok = false;
  const int v = text.trimmed().toInt(&ok);
  if (!ok) return false;
  setPosition(v, notify);
  return true;
}

// ---- Label

Label::Label(ControlDecl decl, QString text, Colour colour)
    : Control(ControlKind::Label, std::move(decl)), text_(std::move(text)), colour_(colour) {}

QString Label::text() const {
  Lock l(mutex_);
  return text_;
}

void Label::setText(const QString& text) {
  bool real;
  {
    Lock l(mutex_);
    real = text_ != text;
    text_ = text;
  }
  afterSet(real, Notify::Silent);
}

Colour Label::colour() const {
  Lock l(mutex_);
  return colour_;
}

void Label::setColour(const Colour& colour) {
  bool real;
  {
    Lock l(mutex_);
    real = colour_ != colour;
    colour_ = colour;
  }
  afterSet(real, Notify::Silent);
}

QString Label::valueText() const { return text(); }

bool Label::setValueText(const QString& text, Notify) {
  setText(text);
  return true;
}

// ---- Led

Led::Led(ControlDecl decl, bool on, Colour colour) : Control(ControlKind::Led, std::move(decl)), on_(on), colour_(colour) {}

bool Led::isOn() const {
  Lock l(mutex_);
  return on_;
}

Colour Led::colour() const {
  Lock l(mutex_);
  return colour_;
}

void Led::set(bool on, const Colour& colour) {
  bool real;
  {
    Lock l(mutex_);
    real = on_ != on || colour_ != colour;
    on_ = on;
    colour_ = colour;
  }
  afterSet(real, Notify::Silent);
}

QString Led::valueText() const { return isOn() ? "on" : "off"; }

bool Led::setValueText(const QString& text, Notify) {
  const QString t = text.trimmed().toLower();
  if (t != "on" && t != "off" && t != "true" && t != "false") return false;
  set(t == "on" || t == "true", colour());
  return true;
}

// ---- ProgressBar

ProgressBar::ProgressBar(ControlDecl decl, int max) : Control(ControlKind::ProgressBar, std::move(decl)), max_(max) {}

int ProgressBar::position() const {
  Lock l(mutex_);
  return position_;
}

int ProgressBar::maximum() const {
  Lock l(mutex_);
  return max_;
}

void ProgressBar::setMaximum(int max) {
  {
    Lock l(mutex_);
    max_ = max;
  }
  Q_EMIT changed();
}

void ProgressBar::setPosition(int position) {
  bool real;
  {
    Lock l(mutex_);
    real = position_ != position;
    position_ = position;
  }
  afterSet(real, Notify::Silent);
}

QString ProgressBar::valueText() const { return QString::number(position()); }

bool ProgressBar::setValueText(const QString& text, Notify) {
  bool ok = false;
  const int v = text.trimmed().toInt(&ok);
  if (ok) setPosition(v);
  return ok;
}

// ---- Memo

Memo::Memo(ControlDecl decl, QStringList lines) : Control(ControlKind::Memo, std::move(decl)), lines_(std::move(lines)) {}

QStringList Memo::lines() const {
  Lock l(mutex_);
  return lines_;
}

int Memo::lineCount() const {
  Lock l(mutex_);
  return int(lines_.size());
}

void Memo::setLines(const QStringList& lines) {
  {
    Lock l(mutex_);
    lines_ = lines;
  }
  Q_EMIT changed();
}

void Memo::addLine(const QString& line) {
  {
    Lock l(mutex_);
    lines_.append(line);
  }
  Q_EMIT changed();
}

void Memo::prependLine(const QString& line) {
  {
    Lock l(mutex_);
    lines_.prepend(line);
  }
  Q_EMIT changed();
}

void Memo::clear() { setLines({}); }

QString Memo::text() const { return lines().join('\n'); }

QString Memo::valueText() const { return text(); }

bool Memo::setValueText(const QString& text, Notify) {
  setLines(text.split('\n'));
  return true;
}

// ---- StringGrid

StringGrid::StringGrid(ControlDecl decl, int columns, int rows)
    : Control(ControlKind::StringGrid, std::move(decl)), columns_(0), rows_(0) {
  setSize(columns, rows);
}

int StringGrid::columnCount() const {
  Lock l(mutex_);
  return columns_;
}

int StringGrid::rowCount() const {
  Lock l(mutex_);
  return rows_;
}

void StringGrid::setSize(int columns, int rows) {
  {
    Lock l(mutex_);
    columns_ = std::max(0, columns);
    rows_ = std::max(0, rows);
    cells_.resize(rows_);
    for (auto& row : cells_) {
      while (row.size() < columns_) row.append(QString());
      while (row.size() > columns_) row.removeLast();
    }
    widths_.resize(columns_, 64);
  }
  Q_EMIT changed();
}

QString StringGrid::cell(int column, int row) const {
  Lock l(mutex_);
  if (row < 0 || row >= rows_ || column < 0 || column >= columns_) return {};
  return cells_[row][column];
}

void StringGrid::setCell(int column, int row, const QString& text) {
  {
    Lock l(mutex_);
    if (row < 0 || row >= rows_ || column < 0 || column >= columns_) return;
    if (cells_[row][column] == text) return;
    cells_[row][column] = text;
  }
  Q_EMIT changed();
}

QVector<int> StringGrid::columnWidths() const {
  Lock l(mutex_);
  return widths_;
}

void StringGrid::setColumnWidth(int column, int width) {
  {
    Lock l(mutex_);
    if (column < 0 || column >= columns_) return;
    widths_[column] = width;
  }
  Q_EMIT changed();
}

int StringGrid::fixedRows() const {
  Lock l(mutex_);
  return fixedRows_;
}

int StringGrid::fixedColumns() const {
  Lock l(mutex_);
  return fixedColumns_;
}

void StringGrid::setFixed(int columns, int rows) {
  {
    Lock l(mutex_);
    fixedColumns_ = columns;
    fixedRows_ = rows;
  }
  Q_EMIT changed();
}

void StringGrid::clearCells() {
  {
    Lock l(mutex_);
    for (auto& row : cells_)
      for (auto& c : row) c.clear();
  }
  Q_EMIT changed();
}

QString StringGrid::valueText() const {
  Lock l(mutex_);
  QStringList out;
  for (const auto& row : cells_) out << row.join('\t');
  return out.join('\n');
}

bool StringGrid::setValueText(const QString& text, Notify) {
  const QStringList rows = text.split('\n');
  int cols = 0;
  for (const auto& r : rows) cols = std::max(cols, int(r.split('\t').size()));
  setSize(std::max(cols, columnCount()), std::max(int(rows.size()), rowCount()));
  for (int r = 0; r < rows.size(); ++r) {
    const QStringList cs = rows[r].split('\t');
    for (int c = 0; c < cs.size(); ++c) setCell(c, r, cs[c]);
  }
  return true;
}

// ---- Chart

Chart::Chart(ControlDecl decl, int seriesCount) : Control(ControlKind::Chart, std::move(decl)) {
  series_.resize(std::max(0, seriesCount));
}

int Chart::seriesCount() const {
  Lock l(mutex_);
  return int(series_.size());
}

ChartSeries Chart::series(int index) const {
  Lock l(mutex_);
  return index >= 0 && index < series_.size() ? series_[index] : ChartSeries{};
}

void Chart::setSeriesStyle(int index, const QString& title, bool line, const Colour& colour) {
  {
    Lock l(mutex_);
    if (index < 0) return;
    if (index >= series_.size()) series_.resize(index + 1);
    series_[index].title = title;
    series_[index].line = line;
    series_[index].colour = colour;
  }
  Q_EMIT changed();
}

void Chart::setSeriesVisible(int index, bool visible) {
  {
    Lock l(mutex_);
    if (index < 0 || index >= series_.size()) return;
    series_[index].visible = visible;
  }
  Q_EMIT changed();
}

void Chart::setPoints(int index, QVector<ChartPoint> points) {
  {
    Lock l(mutex_);
    if (index < 0) return;
    if (index >= series_.size()) series_.resize(index + 1);
    series_[index].points = std::move(points);
  }
  Q_EMIT changed();
}

void Chart::addPoint(int index, ChartPoint point) {
  {
    Lock l(mutex_);
    if (index < 0) return;
    if (index >= series_.size()) series_.resize(index + 1);
    series_[index].points.append(std::move(point));
  }
  Q_EMIT changed();
}

void Chart::clearSeries(int index) { setPoints(index, {}); }

void Chart::clearAll() {
  {
    Lock l(mutex_);
    for (auto& s : series_) s.points.clear();
  }
  Q_EMIT changed();
}

ChartAxis Chart::axisX() const {
  Lock l(mutex_);
  return x_;
}

ChartAxis Chart::axisY() const {
  Lock l(mutex_);
  return y_;
}

void Chart::setAxisX(const ChartAxis& axis) {
  {
    Lock l(mutex_);
    x_ = axis;
  }
  Q_EMIT changed();
}

void Chart::setAxisY(const ChartAxis& axis) {
  {
    Lock l(mutex_);
    y_ = axis;
  }
  Q_EMIT changed();
}

QString Chart::valueText() const {
  Lock l(mutex_);
  QStringList out;
  for (const auto& s : series_) out << QString("%1: %2 points").arg(s.title).arg(s.points.size());
  return out.join('\n');
}

bool Chart::setValueText(const QString&, Notify) { return false; }

// ---- Spectrogram

Spectrogram::Spectrogram(ControlDecl decl, int bands)
    : Control(ControlKind::Spectrogram, std::move(decl)), bands_(std::max(bands, 1)) {}

void Spectrogram::addColumn(QVector<float> levelsDb) {
  const int given = int(levelsDb.size());
  levelsDb.resize(bands_);
  for (int i = given; i < bands_; ++i) levelsDb[i] = kFloorDb;
  {
    Lock l(mutex_);
    if (columns_.size() >= kHistory) columns_.removeFirst();
    columns_.append(std::move(levelsDb));
  }
  Q_EMIT changed();
}

QVector<QVector<float>> Spectrogram::columns() const {
  Lock l(mutex_);
  return columns_;
}

void Spectrogram::clear() {
  {
    Lock l(mutex_);
    if (columns_.isEmpty()) return;
    columns_.clear();
  }
  Q_EMIT changed();
}

QString Spectrogram::valueText() const {
  Lock l(mutex_);
  return QString::number(columns_.size());
}

bool Spectrogram::setValueText(const QString&, Notify) { return false; }

// ---- Envelope

Envelope::Envelope(ControlDecl decl) : Control(ControlKind::Envelope, std::move(decl)) {
  points_ = {{kFirst, 0}, {kLast, 0}};
}

QVector<EnvelopePoint> Envelope::points() const {
  Lock l(mutex_);
  return points_;
}

void Envelope::setPoints(QVector<EnvelopePoint> points, Notify notify) {
  for (auto& p : points) {
    p.position = std::clamp(p.position, kFirst, kLast);
    p.value = std::clamp(p.value, kMin, kMax);
  }
  std::stable_sort(points.begin(), points.end(),
                   [](const EnvelopePoint& a, const EnvelopePoint& b) { return a.position < b.position; });
  bool real;
  {
    Lock l(mutex_);
    real = points.size() != points_.size() ||
           !std::equal(points.begin(), points.end(), points_.begin(), [](const auto& a, const auto& b) {
             return a.position == b.position && a.value == b.value;
           });
    points_ = std::move(points);
  }
  afterSet(real, notify);
}

void Envelope::movePoint(int index, EnvelopePoint point, Notify notify) {
  QVector<EnvelopePoint> pts = points();
  if (index < 0 || index >= pts.size()) return;
  pts[index] = point;
  setPoints(std::move(pts), notify);
}

int Envelope::valueAt(int position) const {
  Lock l(mutex_);
  if (points_.isEmpty()) return 0;
  if (position <= points_.front().position) return points_.front().value;
  if (position >= points_.back().position) return points_.back().value;
  for (int i = 1; i < points_.size(); ++i) {
    const auto& b = points_[i];
    if (position <= b.position) {
      const auto& a = points_[i - 1];
      if (b.position == a.position) return b.value;
      const double t = double(position - a.position) / double(b.position - a.position);
      return int(std::lround(a.value + t * (b.value - a.value)));
    }
  }
  return points_.back().value;
}

void Envelope::reset(Notify notify) { setPoints({{kFirst, 0}, {kLast, 0}}, notify); }

void Envelope::clear(Notify notify) { setPoints({}, notify); }

QString Envelope::valueText() const {
  QStringList out;
  for (const auto& p : points()) out << QString("%1:%2").arg(p.position).arg(p.value);
  return out.join(' ');
}

bool Envelope::setValueText(const QString& text, Notify notify) {
  QVector<EnvelopePoint> pts;
  for (const QString& pair : text.split(' ', Qt::SkipEmptyParts)) {
    const QStringList pv = pair.split(':');
    bool ok1 = false, ok2 = false;
    if (pv.size() != 2) return false;
    const int pos = pv[0].toInt(&ok1);
    const int val = pv[1].toInt(&ok2);
    if (!ok1 || !ok2) return false;
    pts.append({pos, val});
  }
  setPoints(std::move(pts), notify);
  return true;
}

// ---- Button / MenuItem

Button::Button(ControlDecl decl, ControlKind kind) : Control(kind, std::move(decl)) {}

void Button::click() { react(); }

Colour Button::colour() const {
  Lock l(mutex_);
  return colour_;
}

void Button::setColour(const Colour& colour) {
  {
    Lock l(mutex_);
    if (colour_ == colour) return;
    colour_ = colour;
  }
  Q_EMIT changed();
}

QString Button::valueText() const { return caption(); }

bool Button::setValueText(const QString&, Notify) { return false; }

// ---- PageControl

PageControl::PageControl(ControlDecl decl, QStringList pages)
    : Control(ControlKind::PageControl, std::move(decl)), pages_(std::move(pages)) {}

QStringList PageControl::pageCaptions() const {
  Lock l(mutex_);
  return pages_;
}

int PageControl::index() const {
  Lock l(mutex_);
  return index_;
}

void PageControl::setIndex(int index, Notify notify) {
  bool real;
  {
    Lock l(mutex_);
    if (index < 0 || index >= pages_.size()) return;
    real = index_ != index;
    index_ = index;
  }
  afterSet(real, notify);
}

QString PageControl::tabPosition() const {
  Lock l(mutex_);
  return tabPosition_;
}

QString PageControl::tabStyle() const {
  Lock l(mutex_);
  return tabStyle_;
}

void PageControl::setTabPosition(const QString& position) {
  {
    Lock l(mutex_);
    if (position != "tpTop" && position != "tpBottom") return;
    tabPosition_ = position;
  }
  Q_EMIT changed();
}

void PageControl::setTabStyle(const QString& style) {
  {
    Lock l(mutex_);
    if (style != "tsTabs" && style != "tsButtons") return;
    tabStyle_ = style;
  }
  Q_EMIT changed();
}

QString PageControl::windowTitle() const {
  Lock l(mutex_);
  return windowTitle_;
}

void PageControl::setWindowTitle(const QString& title) {
  {
    Lock l(mutex_);
    if (windowTitle_ == title) return;
    windowTitle_ = title;
  }
  Q_EMIT changed();
}

QString PageControl::valueText() const { return pageCaptions().join('\n'); }

bool PageControl::setValueText(const QString& text, Notify notify) {
  bool ok = false;
  int i = text.trimmed().toInt(&ok);
  if (!ok) i = int(pageCaptions().indexOf(text.trimmed()));
  if (i < 0 || i >= pageCaptions().size()) return false;
  setIndex(i, notify);
  return true;
}

namespace colours {
Colour red() { return Colour(0xFF, 0, 0); }
Colour navy() { return Colour(0, 0, 0x80); }
Colour lime() { return Colour(0, 0xFF, 0); }
Colour green() { return Colour(0, 0x80, 0); }
Colour maroon() { return Colour(0x80, 0, 0); }
Colour black() { return Colour(0, 0, 0); }
Colour blue() { return Colour(0, 0, 0xFF); }
}  // namespace colours

}  // namespace qelm
