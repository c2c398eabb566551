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
#include "processors/eq/eq_passes.h"
#include "processors/eq/eq_processor.h"
#include "processors/loudness/loudness_processor.h"
#include "processors/render/renders.h"
#include "processors/transport.h"
#include "support/test_support.h"

namespace qelm::test {

// The converters as plain WAV copies; every call is recorded.
struct RigConversions final : FileConversions {
  bool convertToWav(const QString& s, const QString& d, bool norm, int bits, const QString& ext) override {
    calls << QString("wav %1 %2 %3 %4 %5")
                 .arg(QFileInfo(s).fileName(), QFileInfo(d).fileName())
                 .arg(norm)
                 .arg(bits)
                 .arg(ext);
    Frames f;
    last = d;
    const bool read = readWav(s, f);
    error = read ? QString() : "it is no WAV file the rig can read";
    return read && writeWav(d, f);
  }
  bool encodeMp3(const QString& s, const QString& d, bool norm, const QString& ext) override {
    calls << QString("mp3 %1 %2 %3 %4").arg(QFileInfo(s).fileName(), QFileInfo(d).fileName()).arg(norm).arg(ext);
    QFile::remove(d);
    last = d;
    return QFile::copy(s, d);
  }
  QString lastConverted() const override { return last; }
  QString lastError() const override { return error; }
  QString error;
  QStringList calls;
  QString last;
};

// The passes of a processor the rig does not build ask nothing and tick no box; a test that builds
// the processor's own passes points `real` at them.
struct RigPasses final : ProcessorPasses {
  void prepare(RenderKind kind) override {
    if (real) real->prepare(kind);
  }
  bool normaliseBefore(RenderKind kind) const override { return real && real->normaliseBefore(kind); }
  void workingCopyMade(RenderKind kind, const QString& played) override {
    if (real) real->workingCopyMade(kind, played);
  }
  RenderFinishing finishing(RenderKind kind) const override { return real ? real->finishing(kind) : RenderFinishing{}; }
  void beforeSequence() override {
    if (real) real->beforeSequence();
  }
  void beforeSecondPass() override {
    if (real) real->beforeSecondPass();
  }
  ProcessorPasses* real = nullptr;
};

// Without suggestions there is nothing to copy.
struct RigSuggestionCopy final : EqSuggestionCopy {
  void CopyEqSuggestion() override {}
};

// The scans record which file they measured; the suggestion is what the test sets.
struct RigScans final : LoudnessScans {
  void scan(const QString& file, bool balance) override {
    scans << QFileInfo(file).fileName() + (balance ? " b" : " g");
  }
  LoudnessSuggestion suggestion() const override { return suggested; }
  void recomputeSuggestion() override {}
  LoudnessSuggestion suggested;
  QStringList scans;
};

// What a run above the processors names; a test points it at a mastering run's stages.
struct RigPassInputs final : PassInputs {
  std::optional<QString> inputFor(RenderKind kind) const override {
    return above ? above->inputFor(kind) : std::nullopt;
  }
  bool holdsProcessors() const override { return above && above->holdsProcessors(); }
  PassInputs* above = nullptr;
};

struct RenderRig {
  RenderRig() {
    ensureApplication();
    folder.root = home.path() + "/";
    QDir().mkpath(folder.temp());
    QDir().mkpath(folder.sources());
    grid.create();
  }

  // Runs the event loop until no render runs and no automatic sequence waits.
  bool waitRenders(int ms = 60000) {
    return waitUntil([this] { return !renders.active() && renders.eqState().sequence == AutoSequence::Off; }, ms);
  }

  QTemporaryDir home;
  ProgramFolder folder;
  ScriptedDialogs dialogs;
  ControlModel model;
  Messenger messenger{&dialogs};
  Clock clock{0};
  Status status{model, messenger, clock};
  SoundDevices devices;
  RigConversions conversions;
  QStringList& calls = conversions.calls;
  RigPasses compressorPasses, loudnessPasses;
  RigSuggestionCopy suggestionCopy;
  RigPassInputs passInputs;
  FrequencyGrid grid;
  BandGains gains;
  BandGainPair suggested;
  SuggestionInputs inputs;
  BandLayout layout{model, status, inputs, grid, gains};
  ProcessingState processing;
  Transport transport{model,
                      status,
                      processing,
                      messenger,
                      clock,
                      devices,
                      conversions,
                      MasteringStop::none(),
                      [this] { return folder; }};
  EqProcessor eq{model, status, inputs, layout, gains, suggested, transport.eqChain, *transport.eq, processing};
  Renders renders{model,
                  status,
                  messenger,
                  transport,
                  conversions,
                  processing,
                  passInputs,
                  eqPasses,
                  compressorPasses,
                  loudnessPasses,
                  [this] { return folder; }};
  EqPasses eqPasses{model, status, renders, eq, suggestionCopy};
};

}  // namespace qelm::test
