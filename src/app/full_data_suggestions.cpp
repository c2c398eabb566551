/*
 * Copies the suggested equaliser and compressor settings between the session's objects and a
 * FullData record. capture fills the record and apply writes it back, so both must agree on the
 * spectrum slots 4 to 6 and on the order of the ten compressor values.
 */
#include "app/full_data_suggestions.h"

#include <algorithm>

namespace qelm {

namespace {

template <typename From, typename To>
void copyCurve(const From& from, To& to) {
  to.frequency = from.frequency;
  to.left = from.left;
  to.right = from.right;
}

}  // namespace

void SessionFullDataSuggestions::capture(FullData& d) const {
  copyCurve(eq_.parametric, d.spectra[4]);
  copyCurve(eq_.check, d.spectra[5]);
  copyCurve(compressor_.compression, d.spectra[6]);
  // Bands count from 1, and bandCount must already be set in the record, as it is only read here.
  for (int k = 1; k <= d.bandCount; ++k) {
    d.eqLeft[k] = eq_.gains.left[k];
    d.eqRight[k] = eq_.gains.right[k];
  }
  // Keeps the loop below within the record's limit; a negative count becomes 0.
  d.compressorBands = std::clamp(layout_.bands, 0, kFullDataMaxCompressorBands);
  for (int m = 1; m <= d.compressorBands; ++m) {
    const auto& b = bands_.bands[std::size_t(m)];
    // Values go in pairs, b[0] before b[1]; apply reads them back by position.
    d.compressor[m] = {b[0].keptThreshold, b[1].keptThreshold, b[0].threshold, b[1].threshold, b[0].attack,
                       b[1].attack,        b[0].release,       b[1].release,   b[0].ratio,     b[1].ratio};
  }
}

void SessionFullDataSuggestions::apply(const FullData& d) {
  copyCurve(d.spectra[4], eq_.parametric);
  copyCurve(d.spectra[5], eq_.check);
  copyCurve(d.spectra[6], compressor_.compression);
  for (int k = 1; k <= d.bandCount; ++k) {
    eq_.gains.left[k] = float(d.eqLeft[k]);
    eq_.gains.right[k] = float(d.eqRight[k]);
  }
  // A record without compressor bands leaves the layout's count as it was.
  if (d.compressorBands >= 1) layout_.bands = d.compressorBands;
  for (int m = 1; m <= d.compressorBands; ++m) {
    auto& b = bands_.bands[std::size_t(m)];
    const auto& v = d.compressor[m];
    b[0].keptThreshold = float(v[0]);
    b[1].keptThreshold = float(v[1]);
    b[0].threshold = float(v[2]);
    b[1].threshold = float(v[3]);
    b[0].attack = float(v[4]);
    b[1].attack = float(v[5]);
    b[0].release = float(v[6]);
    b[1].release = float(v[7]);
    b[0].ratio = float(v[8]);
    b[1].ratio = float(v[9]);
  }
  // The compressor's filters follow the layout the file set.
  layout_.setFromFile();
}

}  // namespace qelm
