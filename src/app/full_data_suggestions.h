#pragma once
// The session's part of a full data file beyond the slots and the band layout: the suggestion
// engine's EQ and compression curves and per-band EQ gains, the compressor layout's band count and
// the compressor's band settings. The session builds these after the full data file; they are
// read and set only when a file is saved or loaded.

#include "analysis/full_data_file.h"
#include "processors/compressor/compressor_bands.h"
#include "suggest/compressor_layout.h"
#include "suggest/compressor_suggestion.h"
#include "suggest/eq_suggestion.h"

namespace qelm {

class SessionFullDataSuggestions final : public FullDataSuggestions {
 public:
  SessionFullDataSuggestions(EqSuggestion& eq, CompressorSuggestion& compressor, CompressorLayout& layout,
                             CompressorBands& bands)
      : eq_(eq), compressor_(compressor), layout_(layout), bands_(bands) {}

  void capture(FullData& d) const override;
  void apply(const FullData& d) override;

 private:
  EqSuggestion& eq_;
  CompressorSuggestion& compressor_;
  CompressorLayout& layout_;
  CompressorBands& bands_;
};

}  // namespace qelm
