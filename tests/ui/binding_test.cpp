// Widgets and controls stay in step both ways; user changes fire reactions, model changes do not
// echo back; what a worker thread hands over arrives through the event loop.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTableView>
#include <atomic>
#include <thread>

#include "core/main_thread.h"
#include "sample_window.h"
#include "ui/grid_view.h"
#include "ui/led_widget.h"

namespace qelm {
namespace {

using test::SampleWindow;
using test::settle;

// Drives a sample window from both sides and compares its controls with its widgets. Model changes
// are made on the controls and read from the widgets after settle() has let the event loop deliver
// them; user actions go to the widgets and are read back from the controls, with the reactions
// counted. The last two tests change the model from a second thread while the widgets stay with
// the main thread's event loop. The key and mouse helpers send a press and its release straight to
// the widget, without going through the event queue.
void key(QWidget* w, int k) {
  QKeyEvent press(QEvent::KeyPress, k, Qt::NoModifier);
  QApplication::sendEvent(w, &press);
  QKeyEvent release(QEvent::KeyRelease, k, Qt::NoModifier);
  QApplication::sendEvent(w, &release);
}

void leftClick(QWidget* w, QPoint at) {
  QMouseEvent press(QEvent::MouseButtonPress, at, w->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(w, &press);
  QMouseEvent release(QEvent::MouseButtonRelease, at, w->mapToGlobal(at), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(w, &release);
}

struct Counter {
  int n = 0;
  void attach(Control& c) {
    // The reaction keeps a pointer to this counter, so the counter has to stay in place while the
    // controls can still react.
    c.setReaction([this] { ++n; });
  }
};

TEST(BindingTest, ModelChangesReachWidgetsWithoutRunningReactions) {
  SampleWindow s;
  auto& c = s.controls;
  // Checking a radio button unchecks the others of its group in the model, which runs their
  // reactions; that is the model's business, so it happens before counting.
  c.modeB.setChecked(true, Notify::Silent);
  Counter reactions;
  for (Control* control : s.model.all()) reactions.attach(*control);

  c.autoDeviation.setChecked(false, Notify::Silent);
  c.bands.setItems({"10 Bands", "20 Bands"});
  c.bands.setIndex(1, Notify::Silent);
  c.strength.setText("80", Notify::Silent);
  c.fader.setPosition(-40, Notify::Silent);
  c.sourceLoaded.setText("Source Loaded.");
  c.sourceLoaded.setColour(colours::green());
  c.lamp.set(true, colours::lime());
  c.progress.setPosition(42);
  c.notes.setLines({"one", "two", "three"});
  c.grid.setCell(2, 3, "done");
  c.wizard.setCaption("Wizard");
  c.wizard.setEnabled(false);
  c.strength.setHint("Strength in percent");
  settle();

  EXPECT_FALSE(s.widget<QCheckBox>("AutoDeviation")->isChecked());
  EXPECT_TRUE(s.widget<QRadioButton>("ModeB")->isChecked());
  EXPECT_FALSE(s.widget<QRadioButton>("ModeA")->isChecked());
  auto* combo = s.widget<QComboBox>("ComboBox1");
  EXPECT_EQ(combo->count(), 2);
  EXPECT_EQ(combo->currentText(), "20 Bands");
  EXPECT_EQ(s.widget<QLineEdit>("StrengthEdit")->text(), "80");
  EXPECT_EQ(s.widget<QLineEdit>("StrengthEdit")->toolTip(), "Strength in percent");
  EXPECT_EQ(s.widget<QSlider>("FaderBar.slider")->value(), -40);
  auto* label = s.widget<QLabel>("SourceLoaded");
  EXPECT_EQ(label->text(), "Source Loaded.");
  EXPECT_EQ(label->palette().color(QPalette::WindowText), QColor(0, 128, 0));
  auto* led = s.widget<LedWidget>("SlotLed");
  EXPECT_TRUE(led->isOn());
  EXPECT_EQ(led->colour(), QColor(0, 255, 0));
  EXPECT_EQ(s.widget<QProgressBar>("SlotProgress")->value(), 42);
  EXPECT_EQ(s.widget<QPlainTextEdit>("NotesMemo")->toPlainText(), "one\ntwo\nthree");
  auto* grid = s.widget<QTableView>("StringGrid5");
  // A control's cell is addressed by column and row, a Qt model index by row and column, so cell
  // (2, 3) is read at index (3, 2).
  EXPECT_EQ(grid->model()->index(3, 2).data().toString(), "done");
  EXPECT_EQ(grid->columnWidth(1), 220);  // widths come from the model
  auto* wizard = s.widget<QPushButton>("WizardButton");
  EXPECT_EQ(wizard->text(), "Wizard");
  EXPECT_FALSE(wizard->isEnabled());

  EXPECT_EQ(reactions.n, 0) << "a refresh of a widget must not come back as a user change";
}

TEST(BindingTest, UserChangesReachTheModelAndRunReactions) {
  SampleWindow s;
  auto& c = s.controls;
  struct Case {
    Control* control;
    std::function<void()> act;
    std::function<bool()> modelShows;
  };
  auto* edit = s.widget<QLineEdit>("StrengthEdit");
  auto* memo = s.widget<QPlainTextEdit>("NotesMemo");
  auto* grid = s.widget<QTableView>("StringGrid5");
  // The steps rely on the sample window's starting values: Up moves the combo box one entry back
  // to index 1, and Right takes the fader from 0 to 1. The wizard and memo steps change no value
  // to look at, so their modelShows returns true and the reaction count is the check.
  const std::vector<Case> cases = {
      {&c.autoDeviation, [&] { s.widget<QCheckBox>("AutoDeviation")->click(); },
       [&] { return !c.autoDeviation.isChecked(); }},
      {&c.modeB, [&] { s.widget<QRadioButton>("ModeB")->click(); },
       [&] { return c.modeB.isChecked() && !c.modeA.isChecked(); }},
      {&c.bands, [&] { key(s.widget<QComboBox>("ComboBox1"), Qt::Key_Up); }, [&] { return c.bands.index() == 1; }},
      {&c.strength,
       [&] {
         edit->setText("75");
         // Return ends the edit; setting the text and pressing Return may together run the
         // reaction only once.
         key(edit, Qt::Key_Return);
       },
       [&] { return c.strength.text() == "75"; }},
      {&c.fader, [&] { key(s.widget<QSlider>("FaderBar.slider"), Qt::Key_Right); },
       [&] { return c.fader.position() == 1; }},
      {&c.wizard, [&] { s.widget<QPushButton>("WizardButton")->click(); }, [] { return true; }},
      {&c.notes,
       [&] {
         // Mouse events of a QPlainTextEdit arrive at its viewport, so the click goes there.
         leftClick(memo->viewport(), {5, 5});
       },
       [] { return true; }},
      {&c.grid, [&] { grid->model()->setData(grid->model()->index(2, 3), "queued"); },
       [&] { return c.grid.cell(3, 2) == "queued"; }},
  };
  for (const Case& k : cases) {
    int fired = 0;
    k.control->setReaction([&] { ++fired; });
    k.act();
    settle();
    EXPECT_TRUE(k.modelShows()) << k.control->name().toStdString();
    // Exactly one: a second reaction would mean that the refresh of the widget came back as
    // another user change.
    EXPECT_EQ(fired, 1) << k.control->name().toStdString();
    // The reaction refers to fired, which ends with this pass of the loop, and later actions on
    // the same control would write to it.
    k.control->setReaction(nullptr);
  }
  // The other radio button of the group follows the model's unchecking.
  EXPECT_FALSE(s.widget<QRadioButton>("ModeA")->isChecked());
  // Clicking a checked radio button leaves it checked.
  s.widget<QRadioButton>("ModeB")->click();
  settle();
  EXPECT_TRUE(s.widget<QRadioButton>("ModeB")->isChecked());
  EXPECT_TRUE(c.modeB.isChecked());
  // Typing into a memo writes its lines; fixed grid cells cannot be edited.
  memo->moveCursor(QTextCursor::End);
  // No settle() follows, so the typed text must reach the model within the call itself.
  memo->insertPlainText("\nthird");
  EXPECT_EQ(c.notes.lines(), QStringList({"first", "second", "third"}));
  EXPECT_FALSE(grid->model()->setData(grid->model()->index(0, 1), "header"));
  EXPECT_EQ(c.grid.cell(1, 0), "File");
}

// A worker hands its changes to the main thread, which makes them; the widgets follow there.
TEST(BindingTest, WorkerThreadChangesArriveThroughTheEventLoop) {
  SampleWindow s;
  auto& c = s.controls;
  auto* label = s.widget<QLabel>("SourceLoaded");
  auto* progress = s.widget<QProgressBar>("SlotProgress");
  const int offMain = Control::changesOffMainThread() + Control::readsOffMainThread();
  std::thread worker([&] {
    for (int i = 0; i <= 100; ++i)
      onMainThread([&c, i] {
        c.progress.setPosition(i);
        c.sourceLoaded.setText(QString("step %1").arg(i));
        c.spectrum.addPoint(1, {500.0 + i, -30, {}});
      });
  });
  worker.join();
  // Nothing touched the widgets from the worker.
  EXPECT_EQ(label->text(), "No Source Loaded.");
  EXPECT_EQ(progress->value(), 0);
  settle();
  EXPECT_EQ(label->text(), "step 100");
  EXPECT_EQ(progress->value(), 100);
  EXPECT_EQ(Control::changesOffMainThread() + Control::readsOffMainThread(), offMain);
}

// The worker keeps handing changes over while the event loop refreshes: no refresh may be lost,
// so the last value always reaches the widget.
TEST(BindingTest, RapidWorkerChangesDuringRefreshesEndAtTheLastValue) {
  SampleWindow s;
  auto& c = s.controls;
  auto* progress = s.widget<QProgressBar>("SlotProgress");
  for (int round = 0; round < 20; ++round) {
    std::atomic<bool> done{false};
    std::thread worker([&] {
      for (int i = 0; i <= 2000; ++i) onMainThread([&c, i, round] { c.progress.setPosition((i + round) % 101); });
      done = true;
    });
    while (!done) QCoreApplication::processEvents();
    worker.join();
    settle();
    ASSERT_EQ(progress->value(), (2000 + round) % 101) << "round " << round;
  }
}

}  // namespace
}  // namespace qelm
