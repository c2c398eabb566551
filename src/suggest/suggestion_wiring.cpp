/*
 * Links the suggestion modules through references and pointers that stay in use after the call, so
 * the modules must outlive these links.
 */
#include "suggest/suggestion_wiring.h"

namespace qelm {

void wireSuggestions(const SuggestionModules& m) {
  QObject::connect(&m.layout, &BandLayout::cleared, &m.layout, [&eq = m.eq] { eq.clearBandValues(); });
  m.recalculation.bind({&m.grids, &m.charts, &m.texts});
  m.curves.writeSuggestionTexts = [&texts = m.texts] { texts.WriteSuggestionTexts(); };
  m.curves.logScales = &m.charts.logScalesBox();
  m.grids.bindBandGainChart(m.texts.bandGainChart());
}

}  // namespace qelm
