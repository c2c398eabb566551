/*
 * Implements the controls that hold the program's settings and displays. Their values sit in
 * members tied to the owning control, read through get() or a read() callback and altered through
 * set() or an update() callback, which edits the value in place and returns whether anything
 * changed. CheckBox shows the path of a change in the open: the value is stored, then afterSet()
 * traces it, signals changed() and, if asked, runs the reaction. Each kind also offers its value
 * as text, and setValueText() returns false for text the control does not take.
 */
#include "core/control.h"

#include <algorithm>

#include "core/control_trace.h"
#include "core/main_thread.h"
#include "core/numbers.h"

namespace qelm {

QString controlKindName(ControlKind kind) {
  // There is no default case, so a compiler can warn when a new ControlKind has no name here. A
  // value outside the list falls through to "control".
  switch (kind) {
    case ControlKind::CheckBox:
      return "check box";
    case ControlKind::RadioButton:
      return "radio button";
    case ControlKind::ComboBox:
      return "combo box";
    case ControlKind::Edit:
      return "edit";
    case ControlKind::TrackBar:
      return "track bar";
    case ControlKind::Label:
      return "label";
    case ControlKind::Led:
      return "LED";
    case ControlKind::ProgressBar:
      return "progress bar";
    case ControlKind::Memo:
      return "memo";
    case ControlKind::StringGrid:
      return "string grid";
    case ControlKind::Chart:
      return "chart";
    case ControlKind::Envelope:
      return "envelope editor";
    case ControlKind::Spectrogram:
      return "spectrogram";
    case ControlKind::Button:
      return "button";
    case ControlKind::MenuItem:
      return "menu item";
    case ControlKind::PageControl:
      return "page control";
  }
  return "control";
}

// The caption is read from decl_, because the parameter has been moved from by then. This needs
// decl_ to be declared before caption_ in the class.
Control::Control(ControlKind kind, ControlDecl decl)
    : kind_(kind), decl_(std::move(decl)), caption_(*this, decl_.caption) {}
Control::~Control() = default;

QString Control::caption() const { return caption_.get(); }
void Control::setCaption(const QString& caption) { caption_.set(caption); }
bool Control::isEnabled() const { return enabled_.get(); }
void Control::setEnabled(bool enabled) { enabled_.set(enabled); }
QString Control::hint() const { return hint_.get(); }
void Control::setHint(const QString& hint) { hint_.set(hint); }

void Control::setReaction(std::function<void()> reaction) { reaction_ = std::move(reaction); }

void Control::react() {
  // A copy: the reaction may replace itself.
  const std::function<void()> fn = reaction_;
  if (fn) fn();
}

// Counts reads made off the main thread. Relaxed ordering is enough, since the counter is a mere
// tally and orders no other data.
void Control::noteRead() const {
  if (!isMainThread()) readsOffMainThread_.fetch_add(1, std::memory_order_relaxed);
}

// Called after the value is stored. A set that changed nothing ends here, so it causes no signal
// and no reaction. Otherwise listeners of changed() are told before the reaction runs, and a
// notify other than React withholds only the reaction, not the signal.
void Control::afterSet(bool realChange, Notify notify) {
  if (!realChange) return;
  if (!isMainThread()) offMainThread_.fetch_add(1, std::memory_order_relaxed);
  traceControlChange(*this);
  Q_EMIT changed();
  if (notify == Notify::React) react();
}

// ---- CheckBox / RadioButton

CheckBox::CheckBox(ControlDecl decl, bool checked, ControlKind kind)
    : Control(kind, std::move(decl)), checked_(*this, checked) {}

bool CheckBox::isChecked() const { return checked_.get(); }

// store() only keeps the value and says whether it differs; telling others is left to afterSet().
// Checking a box that is already checked therefore leaves its partners alone, and so does
// unchecking one.
void CheckBox::setChecked(bool checked, Notify notify) {
  const bool real = checked_.store(checked);
  // Radio partners are unchecked before this box's reaction runs.
  if (real && checked && uncheckOthers_) uncheckOthers_(this);
  afterSet(real, notify);
}

// Copies the state once, then again on each changed() signal. The direct connection runs in the
// thread that made the change, and afterSet() signals before it reacts, so the box's own reaction
// already finds the new value. The atomic is held by reference and must outlive the box, whose
// destruction ends the connection.
void mirrorChecked(CheckBox& box, std::atomic<bool>& value) {
  value = box.isChecked();
  QObject::connect(
      &box, &Control::changed, &box, [&box, &value] { value = box.isChecked(); }, Qt::DirectConnection);
}

QString CheckBox::valueText() const { return isChecked() ? "true" : "false"; }

// Case and surrounding blanks do not matter, so " Yes " checks the box. An unknown word returns
// false and leaves the state as it was.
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
    : Control(ControlKind::ComboBox, std::move(decl)), choice_(*this, {std::move(items), index}) {}

QStringList ComboBox::items() const {
  return choice_.read([](const Choice& c) { return c.items; });
}

// The selection is kept by position, not by text: with index 1 selected, the new second item
// becomes the selection. An index past the new end becomes -1, as when index 4 meets a list cut to
// 3 items.
void ComboBox::setItems(const QStringList& items, Notify notify) {
  choice_.update(
      [&](Choice& c) {
        const Choice before = c;
        c.items = items;
        if (c.index >= c.items.size()) c.index = -1;
        return !(before == c);
      },
      notify);
}

int ComboBox::count() const {
  return choice_.read([](const Choice& c) { return int(c.items.size()); });
}

int ComboBox::index() const {
  return choice_.read([](const Choice& c) { return c.index; });
}

// Empty when nothing is selected, which looks the same as a selected item whose text is empty;
// index() tells the two apart.
QString ComboBox::text() const {
  return choice_.read(
      [](const Choice& c) { return c.index >= 0 && c.index < c.items.size() ? c.items[c.index] : QString(); });
}

// An index out of range clears the selection rather than being clamped: on 3 items, both 3 and -5
// become -1.
void ComboBox::setIndex(int index, Notify notify) {
  choice_.update(
      [&](Choice& c) {
        if (index < -1 || index >= c.items.size()) index = -1;
        if (c.index == index) return false;
        c.index = index;
        return true;
      },
      notify);
}

QString ComboBox::valueText() const { return QString::number(index()); }

// A number that is a valid index wins over an item's text. With the items "44100" and "48000", "1"
// selects the second by index, while "48000" is too large for an index and selects it by text.
// "-1" clears the selection.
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

Edit::Edit(ControlDecl decl, QString text)
    : Control(ControlKind::Edit, std::move(decl)), text_(*this, std::move(text)) {}

QString Edit::text() const { return text_.get(); }
void Edit::setText(const QString& text, Notify notify) { text_.set(text, notify); }
double Edit::toDouble(bool* ok) const { return parseNumber(text(), ok); }
QString Edit::valueText() const { return text(); }

bool Edit::setValueText(const QString& text, Notify notify) {
  setText(text, notify);
  return true;
}

// ---- TrackBar

TrackBar::TrackBar(ControlDecl decl, int min, int max, int position)
    : Control(ControlKind::TrackBar, std::move(decl)), range_(*this, {min, max, std::clamp(position, min, max)}) {}

int TrackBar::minimum() const {
  return range_.read([](const Range& r) { return r.min; });
}

int TrackBar::maximum() const {
  return range_.read([](const Range& r) { return r.max; });
}

int TrackBar::position() const {
  return range_.read([](const Range& r) { return r.position; });
}

// A maximum below the minimum is raised to it, which std::clamp needs in order to be defined.
// setRange(10, 5) thus gives 10 to 10 with the position at 10, and a position of 80 becomes 50
// when the range shrinks to 0 to 50.
void TrackBar::setRange(int min, int max) {
  range_.update([&](Range& r) {
    const Range before = r;
    r.min = min;
    r.max = std::max(min, max);
    r.position = std::clamp(r.position, r.min, r.max);
    return !(before == r);
  });
}

void TrackBar::setPosition(int position, Notify notify) {
  range_.update(
      [&](Range& r) {
        position = std::clamp(position, r.min, r.max);
        if (r.position == position) return false;
        r.position = position;
        return true;
      },
      notify);
}

QString TrackBar::valueText() const { return QString::number(position()); }

// Only text that is no whole number is refused. A number outside the range is clamped and still
// counts as taken: "150" on a range of 0 to 100 sets 100 and returns true.
bool TrackBar::setValueText(const QString& text, Notify notify) {
  bool ok = false;
  const int v = text.trimmed().toInt(&ok);
  if (!ok) return false;
  setPosition(v, notify);
  return true;
}

// ---- Label

Label::Label(ControlDecl decl, QString text, Colour colour)
    : Control(ControlKind::Label, std::move(decl)), text_(*this, std::move(text)), colour_(*this, colour) {}

QString Label::text() const { return text_.get(); }
void Label::setText(const QString& text) { text_.set(text); }
Colour Label::colour() const { return colour_.get(); }
void Label::setColour(const Colour& colour) { colour_.set(colour); }
QString Label::valueText() const { return text(); }

bool Label::setValueText(const QString& text, Notify notify) {
  text_.set(text, notify);
  return true;
}

// ---- Led

Led::Led(ControlDecl decl, bool on, Colour colour)
    : Control(ControlKind::Led, std::move(decl)), state_(*this, {on, colour}) {}

bool Led::isOn() const {
  return state_.read([](const State& s) { return s.on; });
}

Colour Led::colour() const {
  return state_.read([](const State& s) { return s.colour; });
}

// The lamp and its colour form one state, so changing both is a single change.
void Led::set(bool on, const Colour& colour) { state_.set({on, colour}); }

QString Led::valueText() const { return isOn() ? "on" : "off"; }

// Unlike a check box, this takes neither "1" and "0" nor "yes" and "no". The colour is kept.
bool Led::setValueText(const QString& text, Notify notify) {
  const QString t = text.trimmed().toLower();
  if (t != "on" && t != "off" && t != "true" && t != "false") return false;
  state_.set({t == "on" || t == "true", colour()}, notify);
  return true;
}

// ---- ProgressBar

ProgressBar::ProgressBar(ControlDecl decl, int max)
    : Control(ControlKind::ProgressBar, std::move(decl)), max_(*this, max) {}

int ProgressBar::position() const { return position_.get(); }
int ProgressBar::maximum() const { return max_.get(); }
void ProgressBar::setMaximum(int max) { max_.set(max); }
// The position is stored as given, without comparing it with the maximum.
void ProgressBar::setPosition(int position) { position_.set(position); }
QString ProgressBar::valueText() const { return QString::number(position()); }

bool ProgressBar::setValueText(const QString& text, Notify notify) {
  bool ok = false;
  const int v = text.trimmed().toInt(&ok);
  if (ok) position_.set(v, notify);
  return ok;
}

// ---- Memo

Memo::Memo(ControlDecl decl, QStringList lines)
    : Control(ControlKind::Memo, std::move(decl)), lines_(*this, std::move(lines)) {}

QStringList Memo::lines() const { return lines_.get(); }

int Memo::lineCount() const {
  return lines_.read([](const QStringList& l) { return int(l.size()); });
}

void Memo::setLines(const QStringList& lines) { lines_.set(lines); }

// Appending is a change every time, even when the line is empty or repeats the last one, so the
// callback always returns true.
void Memo::addLine(const QString& line) {
  lines_.update([&](QStringList& l) {
    l.append(line);
    return true;
  });
}

void Memo::prependLine(const QString& line) {
  lines_.update([&](QStringList& l) {
    l.prepend(line);
    return true;
  });
}

void Memo::clear() { setLines({}); }
QString Memo::text() const { return lines().join('\n'); }
QString Memo::valueText() const { return text(); }

// Splitting an empty text yields one empty line, so this leaves lineCount() at 1, whereas clear()
// leaves it at 0.
bool Memo::setValueText(const QString& text, Notify notify) {
  lines_.set(text.split('\n'), notify);
  return true;
}

// ---- StringGrid

StringGrid::StringGrid(ControlDecl decl, int columns, int rows)
    : Control(ControlKind::StringGrid, std::move(decl)), table_(*this, Table()) {
  // Starts from an empty table and grows it here, so that cells and widths are built in one place
  // and agree with the counts.
  setSize(columns, rows);
}

int StringGrid::columnCount() const {
  return table_.read([](const Table& t) { return t.columns; });
}

int StringGrid::rowCount() const {
  return table_.read([](const Table& t) { return t.rows; });
}

// Keeps the rule the other methods index by: cells has exactly rows entries, each exactly columns
// long, and widths has columns entries. Negative sizes count as 0. Text inside the new size stays,
// text outside it is dropped, and new columns start 64 wide.
void StringGrid::setSize(int columns, int rows) {
  columns = std::max(0, columns);
  rows = std::max(0, rows);
  table_.update([&](Table& t) {
    if (t.columns == columns && t.rows == rows) return false;
    t.columns = columns;
    t.rows = rows;
    // Rows first: added rows start without cells, and the loop below then fills them to the full
    // column count.
    t.cells.resize(rows);
    for (auto& row : t.cells) {
      while (row.size() < columns) row.append(QString());
      while (row.size() > columns) row.removeLast();
    }
    t.widths.resize(columns, 64);
    return true;
  });
}

// The column comes first in the call, but the cells are stored by row. A position outside the grid
// reads as empty text, and setCell() ignores one.
QString StringGrid::cell(int column, int row) const {
  return table_.read([&](const Table& t) {
    return row < 0 || row >= t.rows || column < 0 || column >= t.columns ? QString() : t.cells[row][column];
  });
}

void StringGrid::setCell(int column, int row, const QString& text) {
  table_.update([&](Table& t) {
    if (row < 0 || row >= t.rows || column < 0 || column >= t.columns) return false;
    if (t.cells[row][column] == text) return false;
    t.cells[row][column] = text;
    return true;
  });
}

QVector<int> StringGrid::columnWidths() const {
  return table_.read([](const Table& t) { return t.widths; });
}

void StringGrid::setColumnWidth(int column, int width) {
  table_.update([&](Table& t) {
    if (column < 0 || column >= t.columns || t.widths[column] == width) return false;
    t.widths[column] = width;
    return true;
  });
}

int StringGrid::fixedRows() const {
  return table_.read([](const Table& t) { return t.fixedRows; });
}

int StringGrid::fixedColumns() const {
  return table_.read([](const Table& t) { return t.fixedColumns; });
}

void StringGrid::setFixed(int columns, int rows) {
  table_.update([&](Table& t) {
    if (t.fixedColumns == columns && t.fixedRows == rows) return false;
    t.fixedColumns = columns;
    t.fixedRows = rows;
    return true;
  });
}

// Empties the text only; the size, column widths and fixed counts stay. A grid that was already
// blank reports no change.
void StringGrid::clearCells() {
  table_.update([](Table& t) {
    bool real = false;
    for (auto& row : t.cells)
      for (auto& c : row)
        if (!c.isEmpty()) {
          c.clear();
          real = true;
        }
    return real;
  });
}

QString StringGrid::valueText() const {
  return table_.read([](const Table& t) {
    QStringList out;
    for (const auto& row : t.cells) out << row.join('\t');
    return out.join('\n');
  });
}

// Grows the grid to hold the text but never shrinks it, and cells the text does not reach keep
// their content. On a grid of 3 columns and 4 rows, two lines with two cells and one cell set
// three cells and leave the other nine alone. An empty text still counts as one row with one empty
// cell, so it blanks the top left cell. Each cell that differs is a change of its own.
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

Chart::Chart(ControlDecl decl, int seriesCount)
    : Control(ControlKind::Chart, std::move(decl)), series_(*this, QVector<ChartSeries>(std::max(0, seriesCount))) {}

int Chart::seriesCount() const {
  return series_.read([](const QVector<ChartSeries>& s) { return int(s.size()); });
}

ChartSeries Chart::series(int index) const {
  return series_.read(
      [&](const QVector<ChartSeries>& s) { return index >= 0 && index < s.size() ? s[index] : ChartSeries{}; });
}

// The series at `index`, added when it is past the end; null for a negative index.
static ChartSeries* seriesAt(QVector<ChartSeries>& all, int index) {
  // Growing fills the gap too: index 4 on a chart of two series makes five, with default series at
  // 2 and 3. The returned pointer holds only until the list is next resized.
  if (index < 0) return nullptr;
  if (index >= all.size()) all.resize(index + 1);
  return &all[index];
}

void Chart::setSeriesStyle(int index, const QString& title, bool line, const Colour& colour) {
  series_.update([&](QVector<ChartSeries>& all) {
    // Remembered because adding a series is itself a change, which must be reported even when the
    // style asked for equals the defaults.
    const int before = int(all.size());
    ChartSeries* s = seriesAt(all, index);
    if (!s) return false;
    if (all.size() == before && s->title == title && s->line == line && s->colour == colour) return false;
    s->title = title;
    s->line = line;
    s->colour = colour;
    return true;
  });
}

// Unlike the style and point setters, this does not add a missing series; an index past the end is
// ignored.
void Chart::setSeriesVisible(int index, bool visible) {
  series_.update([&](QVector<ChartSeries>& all) {
    if (index < 0 || index >= all.size() || all[index].visible == visible) return false;
    all[index].visible = visible;
    return true;
  });
}

// Replaces all points of the series. Equal points on an existing series count as no change, so a
// display that is refilled with the same curve is not told again.
void Chart::setPoints(int index, QVector<ChartPoint> points) {
  series_.update([&](QVector<ChartSeries>& all) {
    const int before = int(all.size());
    ChartSeries* s = seriesAt(all, index);
    if (!s || (all.size() == before && s->points == points)) return false;
    s->points = std::move(points);
    return true;
  });
}

void Chart::addPoint(int index, ChartPoint point) {
  series_.update([&](QVector<ChartSeries>& all) {
    ChartSeries* s = seriesAt(all, index);
    if (!s) return false;
    s->points.append(std::move(point));
    return true;
  });
}

// Works through setPoints(), so an index past the end adds series instead of being ignored.
void Chart::clearSeries(int index) { setPoints(index, {}); }

// Removes the points only; the series stay with their titles, colours and visibility.
void Chart::clearAll() {
  series_.update([](QVector<ChartSeries>& all) {
    bool real = false;
    for (auto& s : all)
      if (!s.points.isEmpty()) {
        s.points.clear();
        real = true;
      }
    return real;
  });
}

ChartAxis Chart::axisX() const { return x_.get(); }
ChartAxis Chart::axisY() const { return y_.get(); }
void Chart::setAxisX(const ChartAxis& axis) { x_.set(axis); }
void Chart::setAxisY(const ChartAxis& axis) { y_.set(axis); }

QString Chart::valueText() const {
  return series_.read([](const QVector<ChartSeries>& all) {
    QStringList out;
    for (const auto& s : all) out << QString("%1: %2 points").arg(s.title).arg(s.points.size());
    return out.join('\n');
  });
}

// The text form is a summary of point counts, from which no points could be restored, so setting
// it is refused.
bool Chart::setValueText(const QString&, Notify) { return false; }

// ---- Spectrogram

Spectrogram::Spectrogram(ControlDecl decl, int bands)
    : Control(ControlKind::Spectrogram, std::move(decl)), bands_(std::max(bands, 1)) {}

// Every stored column has exactly bands_ levels. With 32 bands, a column of 20 levels gets 12
// floor values at its end, and one of 40 loses its last 8.
void Spectrogram::addColumn(QVector<float> levelsDb) {
  const int given = int(levelsDb.size());
  levelsDb.resize(bands_);
  // resize() fills new entries with 0, which would read as a real level, so the missing bands are
  // set to the floor. The loop does nothing when enough levels were given.
  for (int i = given; i < bands_; ++i) levelsDb[i] = kFloorDb;
  columns_.update([&](QVector<QVector<float>>& columns) {
    // Drops the oldest column once the history is full, so the display scrolls and memory stays
    // bounded.
    if (columns.size() >= kHistory) columns.removeFirst();
    columns.append(std::move(levelsDb));
    return true;
  });
}

QVector<QVector<float>> Spectrogram::columns() const { return columns_.get(); }
void Spectrogram::clear() { columns_.set({}); }

QString Spectrogram::valueText() const {
  return columns_.read([](const QVector<QVector<float>>& c) { return QString::number(c.size()); });
}

bool Spectrogram::setValueText(const QString&, Notify) { return false; }

// ---- Envelope

Envelope::Envelope(ControlDecl decl)
    : Control(ControlKind::Envelope, std::move(decl)), points_(*this, {{kFirst, 0}, {kLast, 0}}) {}

QVector<EnvelopePoint> Envelope::points() const { return points_.get(); }

// Keeps the rule valueAt() depends on: points lie within the allowed range and are ordered by
// position. Values out of range are clamped, not refused.
void Envelope::setPoints(QVector<EnvelopePoint> points, Notify notify) {
  for (auto& p : points) {
    p.position = std::clamp(p.position, kFirst, kLast);
    p.value = std::clamp(p.value, kMin, kMax);
  }
  // A stable sort keeps points that share a position in the order given, which decides the
  // direction of a step between them.
  std::stable_sort(points.begin(), points.end(),
                   [](const EnvelopePoint& a, const EnvelopePoint& b) { return a.position < b.position; });
  points_.set(std::move(points), notify);
}

// Since setPoints() sorts again, a point moved past its neighbour changes its index. Moving the
// middle one of 0, 10 and 20 to 30 gives 0, 20 and 30, and the moved point is then at index 2.
void Envelope::movePoint(int index, EnvelopePoint point, Notify notify) {
  QVector<EnvelopePoint> pts = points();
  if (index < 0 || index >= pts.size()) return;
  pts[index] = point;
  setPoints(std::move(pts), notify);
}

// The curve is flat before the first point and after the last, linear between neighbours, and 0
// when there are no points. Between 10:0 and 14:5, position 13 gives t = 0.75 and 3.75, which
// rounds to 4.
int Envelope::valueAt(int position) const {
  return points_.read([&](const QVector<EnvelopePoint>& points) {
    if (points.isEmpty()) return 0;
    if (position <= points.front().position) return points.front().value;
    if (position >= points.back().position) return points.back().value;
    for (int i = 1; i < points.size(); ++i) {
      const auto& b = points[i];
      // The first point at or beyond the position ends the segment. If two inner points share
      // position 10 with values 2 and 8, position 10 itself still gives 2, and position 11 already
      // starts from 8.
      if (position <= b.position) {
        const auto& a = points[i - 1];
        if (b.position == a.position) return b.value;
        const double t = double(position - a.position) / double(b.position - a.position);
        return int(std::lround(a.value + t * (b.value - a.value)));
      }
    }
    return points.back().value;
  });
}

// Leaves a flat line with two end points that can be moved, while clear() leaves no points at all.
// valueAt() gives 0 in both cases.
void Envelope::reset(Notify notify) { setPoints({{kFirst, 0}, {kLast, 0}}, notify); }

void Envelope::clear(Notify notify) { setPoints({}, notify); }

QString Envelope::valueText() const {
  QStringList out;
  for (const auto& p : points()) out << QString("%1:%2").arg(p.position).arg(p.value);
  return out.join(' ');
}

// Reads pairs such as "0:0 50:12". All pairs are parsed before any is applied, so one bad pair
// returns false and leaves the envelope untouched. An empty text has no pairs and clears the
// envelope.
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

// Goes straight to the reaction: no value changes, so changed() is not signalled, and the enabled
// state is not consulted.
void Button::click() { react(); }
Colour Button::colour() const { return colour_.get(); }
void Button::setColour(const Colour& colour) { colour_.set(colour); }
QString Button::valueText() const { return caption(); }
bool Button::setValueText(const QString&, Notify) { return false; }

// ---- PageControl

PageControl::PageControl(ControlDecl decl, QStringList pages)
    : Control(ControlKind::PageControl, std::move(decl)), pages_(std::move(pages)) {}

QStringList PageControl::pageCaptions() const { return pages_; }
int PageControl::index() const { return index_.get(); }

// An index out of range is ignored and the current page stays, whereas a combo box would lose its
// selection.
void PageControl::setIndex(int index, Notify notify) {
  if (index < 0 || index >= pages_.size()) return;
  index_.set(index, notify);
}

QString PageControl::tabPosition() const { return tabPosition_.get(); }
QString PageControl::tabStyle() const { return tabStyle_.get(); }

void PageControl::setTabPosition(const QString& position) {
  // Only these two names are taken; anything else leaves the position as it is, without an error.
  if (position == "tpTop" || position == "tpBottom") tabPosition_.set(position);
}

void PageControl::setTabStyle(const QString& style) {
  if (style == "tsTabs" || style == "tsButtons") tabStyle_.set(style);
}

QString PageControl::windowTitle() const { return windowTitle_.get(); }
void PageControl::setWindowTitle(const QString& title) { windowTitle_.set(title); }
QString PageControl::valueText() const { return pageCaptions().join('\n'); }

// Takes a page number counted from 0 or a caption. Text that parses as a number is never looked up
// as a caption, so "7" on three pages is refused.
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
// Full green is called lime here; green() below is the darker half-intensity shade.
Colour lime() { return Colour(0, 0xFF, 0); }
Colour green() { return Colour(0, 0x80, 0); }
Colour maroon() { return Colour(0x80, 0, 0); }
Colour black() { return Colour(0, 0, 0); }
Colour blue() { return Colour(0, 0, 0xFF); }
}  // namespace colours

}  // namespace qelm
