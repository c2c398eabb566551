#pragma once
// The DSP subsystems on their own, against a temporary program folder. The converters are stood
// in for by plain WAV copies (the real ones are external programs tested with the tools), and
// every call is recorded.

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>

#include "analysis/band_layout.h"
#include "core/clock.h"
#include "core/dialogs.h"
#include "core/status.h"
#include "dsp/eq_processor.h"
#include "dsp/renders.h"
#include "dsp/transport.h"
#include "support/test_support.h"

namespace qelm::test {

struct RenderRig {
  RenderRig() {
    ensureApplication();
    folder.root = home.path() + "/";
    QDir().mkpath(folder.temp());
    QDir().mkpath(folder.sources());
    conversions.convertToWav = [this](const QString& s, const QString& d, bool norm, int bits, const QString& ext) {
      calls << QString("wav %1 %2 %3 %4 %5")
                   .arg(QFileInfo(s).fileName(), QFileInfo(d).fileName())
                   .arg(norm)
                   .arg(bits)
                   .arg(ext);
      Frames f;
      last = d;
      return readWav(s, f) && writeWav(d, f);
    };
    conversions.encodeMp3 = [this](const QString& s, const QString& d, bool norm, const QString& ext, bool at320) {
      calls << QString("mp3 %1 %2 %3 %4 %5")
                   .arg(QFileInfo(s).fileName(), QFileInfo(d).fileName())
                   .arg(norm)
                   .arg(ext)
                   .arg(at320);
      QFile::remove(d);
      last = d;
      return QFile::copy(s, d);
    };
    conversions.lastConverted = [this] { return last; };
    grid.create();
    transport.eq->controlStep = [this] { eq.HuntingStep(); };
  }

  // Runs the event loop until no render runs and no automatic sequence waits.
  bool waitRenders(int ms = 60000) {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) {
      QCoreApplication::processEvents();
      if (!renders.active() && renders.eqState().sequence == AutoSequence::Off) return true;
    }
    return false;
  }

  QTemporaryDir home;
  ProgramFolder folder;
  ScriptedDialogs dialogs;
  ControlModel model;
  Messenger messenger{&dialogs};
  Clock clock{0};
  Status status{model, messenger, clock};
  SoundDevices devices;
  FileConversions conversions;
  QStringList calls;
  QString last;
  FrequencyGrid grid;
  BandGains gains;
  SuggestionInputs inputs;
  BandLayout layout{model, status, inputs, grid, gains};
  ProcessingState processing;
  Transport transport{model, status, processing, messenger, clock, devices, conversions, [this] { return folder; }};
  EqProcessor eq{model, status, inputs, layout, gains, transport.eqChain, *transport.eq, processing};
  Renders renders{model, status, messenger, transport, eq, conversions, processing, RenderStageDisplay::none(), [this] {
                    return folder;
                  }};
};

}  // namespace qelm::test
