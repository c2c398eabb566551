/*
 * Ties each target name to its check and its seed function, finds a target by name, and ends the
 * process when a rule breaks. The names also form the seed folders, so renaming one moves its
 * corpus.
 */
#include "harness.h"

#include <cstdio>
#include <cstdlib>

namespace qelm::fuzz {

const std::vector<Target>& targets() {
  static const std::vector<Target> all = {
      {"analyzer_file", checkAnalyzerFile, analyzerFileSeeds},
      {"full_data", checkFullData, fullDataSeeds},
      {"options_file", checkOptionsFile, optionsFileSeeds},
      {"wav_header", checkWavHeader, wavHeaderSeeds},
      {"r128_report", checkR128Report, r128ReportSeeds},
      {"batch_list", checkBatchList, batchListSeeds},
      {"converter_args", checkConverterArgs, converterArgsSeeds},
      {"batch_results", checkBatchResults, batchResultsSeeds},
  };
  return all;
}

const Target* findTarget(const QString& name) {
  // The pointer leads into the static table and stays valid until the program ends.
  for (const Target& t : targets())
    if (name == t.name) return &t;
  return nullptr;
}

void require(bool holds, const char* rule) {
  if (holds) return;
  std::fprintf(stderr, "fuzz check failed: %s\n", rule);
  std::abort();
}

}  // namespace qelm::fuzz
