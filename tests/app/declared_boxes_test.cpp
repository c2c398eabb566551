// Every control of a whole session is declared once, and the check boxes several modules read
// keep their page, group, caption and default whoever declares them.

#include <gtest/gtest.h>

#include <QSet>

#include "app/session.h"
#include "support/test_support.h"

using namespace qelm;

namespace {
// One row of the table below. The shared-box test compares each field with the control of that
// name by equality, so a changed letter or space in a caption fails it. An empty group is checked
// too: such a box has to report an empty group, not just any.
struct Declared {
  const char* name;
  const char* page;
  const char* group;
  const char* caption;
  bool checked;
};

// Page paths are compared whole, so both the part before the slash and the part after it have to
// match what the control was declared with.
const char* kEq = "DSP-EQ Processor/DSP-EQ Options";
const char* kCompressor = "DSP-Compressor Processor/DSP-Compressor Options";
const char* kLoudness = "DSP-Loudness Processor/DSP-Loudness Options";
const char* kMastering = "Options/QELM Mastering Options";
const char* kProgram = "Options/QELM Program Options";

// Captions stand here exactly as the controls carry them, including doubled and trailing spaces,
// as in "Mono Mode  (No Balancing)". Tidying a string here breaks the match unless the declaration
// changes with it.
const Declared kBoxes[] = {
    {"AutoLowerGain", kEq, "Hunting", "Auto Lower Gain on Overflow when Hunting", true},
    {"AutoLowerGainPlay", kEq, "Hunting", "Auto Lower Gain on Overflow when Playing", true},
    {"Autorewind", kEq, "Hunting", "Hunting On Overflow Rewind -20% of Playtime", true},
    {"HuntingRepeatCH", kEq, "Hunting", "Hunting Mode Repeat Incorrect Rewind from 90% to 10%", true},
    {"DSPEQfaderreset", kEq, "", "Reset Volume Faders before Offline Hunting", true},
    {"EQanalyzerON", kEq, "Realtime", "DSP-EQ Analyzer Realtime Processing", false},
    {"EQanalyzershowEQsuggestion", kEq, "Realtime", "DSP-EQ Suggestion - Show Realtime Suggestion", false},
    {"EQanalyzerShowEQ", kEq, "Realtime", "DSP-EQ Analyzer Realtime Show EQ ", false},
    {"EQanalyzerCorrectEQ", kEq, "Realtime", "DSP-EQ Analyzer Realtime Bias S+R", false},
    {"EQanalyzerShowSpectrum", kEq, "Realtime", "DSP-EQ Analyzer Realtime Show Spectrum", false},
    {"EQanalyzerShowSugg", kEq, "Realtime", "DSP-EQ Analyzer Realtime Show Suggestion", false},
    {"EQanalyzerCorrectsuggest", kEq, "Realtime", "DSP-EQ Analyzer Realtime Bias Suggestion", false},
    {"DSPEQnormalizePlay", kEq, "", "Normalize Before Playing.", false},
    {"c1huntall", kCompressor, "AGC", "Auto Compress - On Startup turn AGC On (Gain Control)", true},
    {"AGCfadersstart", kCompressor, "AGC", "Auto Compress - Start Threshold  at -2.75 dB", true},
    {"AGCgraphing", kCompressor, "AGC Chart", "Auto Compress Chart - Show Analyzer Correct", true},
    {"THgraphing", kCompressor, "AGC Chart", "Auto Compress Chart - Show AnalyzerThreshold", true},
    {"THtxt", kCompressor, "AGC Chart", "Auto Compress Chart - Show Audio Compression", true},
    {"DSPcompressorfaderreset", kCompressor, "", "Reset AGC Multiband Faders before Auto Hunting", true},
    {"DSPcompressorNormalizePlay", kCompressor, "", "Normalize Before Playing.", false},
    {"DSPloudnessfaderreset", kLoudness, "", "Reset Faders before processing", true},
    {"DSPloudnessNormalizePlay", kLoudness, "", "Normalize Before Playing.", false},
    {"DSPloudnessmono", kLoudness, "Loudness", "Mono Mode  (No Balancing)", false},
    {"DSPloudnessChartLines", kLoudness, "Loudness", "Chart Show Loudnes Left Right and Mono Lines", false},
    {"L1searchon", kMastering, "", "RMS Peak for Suggestions on  ", true},
    {"Masterfaderreset", kMastering, "", "Reset Volume Faders for all DSP-Processors", true},
    {"ProcessorEasy", kMastering, "Mastering", "Save Processor Time while QELM Mastering is Busy", true},
    {"ShowAudioFilename1", kProgram, "", "Show Audio Filename on Top Row", false},
};

// Member order matters: the session is handed a pointer to the dialogs, so they are declared
// first, which builds them before the session and destroys them after it.
struct BuiltSession {
  BuiltSession() { test::ensureApplication(); }
  ScriptedDialogs dialogs;
  Session session{&dialogs, 0};  // as declared: no options file loaded yet
};
}  // namespace

// Collects names in a set and reports each one that is already there. Controls without a name are
// skipped, as they would all collide on the empty string.
TEST(DeclaredControls, EveryComponentNameIsDeclaredOnce) {
  BuiltSession s;
  QSet<QString> seen;
  for (const Control* c : s.session.model.all()) {
    if (c->name().isEmpty()) continue;
    EXPECT_FALSE(seen.contains(c->name())) << c->name().toStdString();
    seen.insert(c->name());
  }
  // Keeps the test from passing on an empty or half-built model, where the loop would find no
  // duplicates. The set holds distinct names, so at least 1001 are needed.
  EXPECT_GT(seen.size(), 1000);
}

// A box that isn't found ends the test at that row, because the checks after it dereference the
// pointer. A wrong field is only recorded and the loop goes on, with the trace naming the box in
// each failure.
TEST(DeclaredControls, SharedBoxesKeepTheirPageCaptionAndDefault) {
  BuiltSession s;
  for (const Declared& d : kBoxes) {
    SCOPED_TRACE(d.name);
    const auto* box = s.session.model.findAs<CheckBox>(d.name);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->kind(), ControlKind::CheckBox);
    EXPECT_EQ(box->page(), d.page);
    EXPECT_EQ(box->group(), d.group);
    EXPECT_EQ(box->caption(), d.caption);
    EXPECT_EQ(box->isChecked(), d.checked);
  }
}
