#include "engine/imputation_measures.h"

#include <limits>

namespace olvaren {
namespace {

void set_all_missing(ImputationRows& rows) {
  for (double& value : rows.value) value = std::numeric_limits<double>::quiet_NaN();
}

}  // namespace

struct ImputationWorkspace::Arrays {};

ImputationWorkspace::ImputationWorkspace() : arrays_(nullptr) {}
ImputationWorkspace::~ImputationWorkspace() { delete arrays_; }

bool ImputationWorkspace::reserve(std::size_t /*max_pairs*/, std::int32_t /*max_categories*/) {
  return true;
}

// Not built yet: every imputation measure is written as missing.
void continuous_imputation_rows(const ImputedPair* /*pairs*/, std::size_t /*count*/,
                                const ImputationAccumulators& /*sums*/,
                                const RunWeights& /*weights*/, ImputationWorkspace& /*workspace*/,
                                ImputationRows& rows) {
  set_all_missing(rows);
}

void categorical_imputation_rows(const CategoricalVariable& /*variable*/,
                                 const ImputationAccumulators& /*sums*/,
                                 const RunWeights& /*weights*/,
                                 ImputationWorkspace& /*workspace*/, ImputationRows& rows) {
  set_all_missing(rows);
}

}  // namespace olvaren
