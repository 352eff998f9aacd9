// The one way into each engine, for the exports, the command-line tool and the
// tests: the call holds the "C" locale and double precision while the engine
// runs and turns anything the engine throws into its error 99, so that every
// caller gets the same error pair and the same files.
#ifndef OLVAREN_ENGINE_ENGINE_CALLS_H
#define OLVAREN_ENGINE_ENGINE_CALLS_H

#include <cstdint>

#include "engine/common/error_pair.h"
#include "engine/common/requests.h"

namespace olvaren {

// df_comp; num_edits receives the number of difference lines on success and
// is the caller's own after a failure. Anything thrown is (99, 0).
[[nodiscard]] ErrorPair call_df_comp(const ComparisonRequest& request, std::int32_t& num_edits);

// es_stats; anything thrown is (99, 2).
[[nodiscard]] ErrorPair call_es_stats(const SummaryRequest& request);

// eval_stats; anything thrown is (99, 0).
[[nodiscard]] ErrorPair call_eval_stats(const EvaluationRequest& request);

}  // namespace olvaren

#endif
