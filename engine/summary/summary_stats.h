// The summary statistics engine behind es_stats: per-variable statistics of the
// true data, written to the summary statistics file.
#ifndef OLVAREN_ENGINE_SUMMARY_SUMMARY_STATS_H
#define OLVAREN_ENGINE_SUMMARY_SUMMARY_STATS_H

#include <cstdint>

#include "engine/common/error_pair.h"

namespace olvaren {

struct SummaryRequest {
  const char* data_file = nullptr;
  const char* sum_file = nullptr;
  std::int32_t num_obs = 0;
  std::int32_t num_vars = 0;
  std::int32_t delin = 0;
  std::int32_t header = 0;
  char** var_names = nullptr;
  const std::int32_t* var_types = nullptr;
  const std::int32_t* cat_counts = nullptr;
  const std::int32_t* cat_values = nullptr;
  std::int32_t max_cats = 0;
  std::int32_t use_weights = 0;
  const char* weights_file = nullptr;
  double na_bound = 0.0;
};

[[nodiscard]] ErrorPair compute_summary_stats(const SummaryRequest& request);

// es_stats as the library exports it, for every caller of the engine: clears
// the error pair, holds the "C" locale and double precision for the call, and
// turns anything unexpected into (99, 2).
void es_stats_call(const char* data_file, const char* sum_file, std::int32_t num_obs,
                   std::int32_t num_vars, std::int32_t delin, std::int32_t header,
                   char** var_names, const std::int32_t* var_types,
                   const std::int32_t* cat_counts, const std::int32_t* cat_values,
                   std::int32_t max_cats, std::int32_t use_weights, const char* weights_file,
                   double na_bound, std::int32_t* err);

}  // namespace olvaren

#endif
