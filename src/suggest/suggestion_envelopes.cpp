/*
 * Creates the controls of two envelope groups and turns the analyzer group into dB corrections for
 * each point. Every edit, On/Off box and button reports a change of the suggestion inputs, and the
 * next run reads the curves through analyzerLeft and analyzerRight. The DSP-EQ group is only
 * declared and handed out here.
 */
#include "suggest/suggestion_envelopes.h"

#include "core/page_paths.h"

namespace qelm {

SuggestionEnvelopes::SuggestionEnvelopes(ControlModel& model, SuggestionInputs& inputs)
    : tenth(model.checkBox({"AnakyzerMono01", "0.1x", pages::kReferenceCentre, "Analyzer Envelope"})), inputs_(inputs) {
  analyzer = declareSet(model, "AnaFreqEnv", "SpectrumEnv", "Analyzer Suggestion/Reference ", true);
  dspEq = declareSet(model, "DSPeqEnv", "DSPeqEnv", "DSP-EQ Processor/DSP-EQ ", false);
  tenth.setReaction([this] { inputs_.changed(); });
}

// The two prefixes keep envelope and box names apart: the analyzer group gets "AnaFreqEnvLeft" and
// "SpectrumEnvLeftCheck".
EnvelopeSet SuggestionEnvelopes::declareSet(ControlModel& model, const char* prefix, const char* checkPrefix,
                                            const QString& pagePrefix, bool analyzerPages) {
  EnvelopeSet set;
  struct Side {
    const char* name;
    const char* page;
    Envelope** env;
    CheckBox** on;
  };
  const Side sides[] = {{"Centre", "Centre Adjust", &set.centre, &set.centreOn},
                        {"Left", "Left Adjust", &set.left, &set.leftOn},
                        {"Right", "Right Adjust", &set.right, &set.rightOn}};
  const QString group = analyzerPages ? "Analyzer Envelope" : "DSP-EQ Envelope";
  for (const Side& s : sides) {
    const QString page = pagePrefix + s.page;
    Envelope& env = model.envelope({QString(prefix) + s.name, "", page, group});
    CheckBox& on = model.checkBox({QString(checkPrefix) + s.name + "Check", "On/Off", page, group}, true);
    env.setReaction([this] { inputs_.changed(); });
    on.setReaction([this] { inputs_.changed(); });
    Envelope* e = &env;
    model.button({"", "Reset", page, group}).setReaction([this, e] {
      // Silent, so that the explicit call below reports the change just once.
      e->reset(Notify::Silent);
      inputs_.changed();
    });
    model.button({"", "Clear", page, group}).setReaction([this, e] {
      e->clear(Notify::Silent);
      inputs_.changed();
    });
    *s.env = &env;
    *s.on = &on;
  }
  // "Reset All" flattens the three envelopes of the group; it stands on each of their pages.
  for (const Side& s : sides) {
    // Needs its own loop: `set` is copied into the reaction, and only now are all three pointers
    // filled in.
    model.button({"", "Reset All", pagePrefix + s.page, group}).setReaction([this, set] {
      for (Envelope* e : {set.centre, set.left, set.right}) e->reset(Notify::Silent);
      inputs_.changed();
    });
  }
  return set;
}

double SuggestionEnvelopes::centreAt(int k) const {
  if (!analyzer.centreOn->isChecked()) return 0;
  // Envelope values are hundredths of a dB: 250 counts as 2.5 dB, or 0.25 dB with the tenth box
  // ticked.
  return analyzer.centre->valueAt(k) / (tenth.isChecked() ? 1000.0 : 100.0);
}

// The centre curve applies to both channels and the side is added to it: centre 250 and left -100
// give 1.5 dB.
double SuggestionEnvelopes::analyzerLeft(int k) const {
  double v = centreAt(k);
  if (analyzer.leftOn->isChecked()) v += analyzer.left->valueAt(k) / 100.0;
  return v;
}

double SuggestionEnvelopes::analyzerRight(int k) const {
  double v = centreAt(k);
  if (analyzer.rightOn->isChecked()) v += analyzer.right->valueAt(k) / 100.0;
  return v;
}

}  // namespace qelm
