#include "engine/engine_calls.h"

#include "engine/common/c_locale.h"
#include "engine/common/codes.h"
#include "engine/common/float_precision.h"
#include "engine/comparison/comparison.h"
#include "engine/evaluation/evaluation.h"
#include "engine/summary/summary_stats.h"

namespace olvaren {

ErrorPair call_df_comp(const ComparisonRequest& request, std::int32_t& num_edits) {
  try {
    const ScopedCLocale c_locale;
    const ScopedDoublePrecision precision;
    std::int32_t count = 0;
    const ErrorPair outcome = compare_files(request, count);
    if (outcome.ok()) num_edits = count;
    return outcome;
  } catch (...) {
    return ErrorPair{code(ComparisonCode::kNoMemory), 0};
  }
}

ErrorPair call_es_stats(const SummaryRequest& request) {
  try {
    const ScopedCLocale c_locale;
    const ScopedDoublePrecision precision;
    return compute_summary_stats(request);
  } catch (...) {
    // es_stats knows no item 0 for code 99: memory that is not the data
    // matrix or the weight array is one of its work arrays.
    return ErrorPair{code(SummaryCode::kNoMemory), 2};
  }
}

ErrorPair call_eval_stats(const EvaluationRequest& request) {
  try {
    const ScopedCLocale c_locale;
    const ScopedDoublePrecision precision;
    return compute_evaluation(request);
  } catch (...) {
    return ErrorPair{code(EvaluationCode::kNoMemory), 0};
  }
}

}  // namespace olvaren
