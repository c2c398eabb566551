#pragma once
// A fresh control model with a few controls of every kind on several pages, the status bar
// controls and a small menu, and a main window over it.

#include <QApplication>
#include <memory>

#include "core/clock.h"
#include "core/control_model.h"
#include "core/dialogs.h"
#include "core/status.h"
#include "ui/main_window.h"

namespace qelm::test {

struct SampleControls {
  explicit SampleControls(ControlModel& model);
  Button& wizard;
  CheckBox& autoDeviation;
  RadioButton& modeA;
  RadioButton& modeB;
  ComboBox& bands;
  Edit& strength;
  TrackBar& fader;
  Label& sourceLoaded;
  Led& lamp;
  ProgressBar& progress;
  Memo& notes;
  StringGrid& grid;
  Chart& spectrum;
  Envelope& centre;
  MenuItem& files;
  MenuItem& loadSource;
  MenuItem& about;
};

struct SampleWindow {
  SampleWindow();
  ~SampleWindow();
  ControlModel model;
  ScriptedDialogs dialogs;
  Messenger messenger{&dialogs};
  Clock clock{0};
  Status status{model, messenger, clock};
  SampleControls controls{model};
  std::unique_ptr<MainWindow> window;

  template <class T>
  T* widget(const QString& name) const {
    return window->findChild<T*>(name);
  }
};

// Lets queued refreshes reach the widgets.
inline void settle() {
  for (int i = 0; i < 3; ++i) QApplication::processEvents();
}

}  // namespace qelm::test
