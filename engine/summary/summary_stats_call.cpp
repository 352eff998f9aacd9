#include "engine/common/c_locale.h"
#include "engine/common/float_precision.h"
#include "engine/summary/summary_stats.h"

namespace olvaren {

void es_stats_call(const char* data_file, const char* sum_file, std::int32_t num_obs,
                   std::int32_t num_vars, std::int32_t delin, std::int32_t header,
                   char** var_names, const std::int32_t* var_types,
                   const std::int32_t* cat_counts, const std::int32_t* cat_values,
                   std::int32_t max_cats, std::int32_t use_weights, const char* weights_file,
                   double na_bound, std::int32_t* err) {
  if (err == nullptr) return;
  err[0] = 0;
  err[1] = 0;
  ErrorPair outcome;
  try {
    const ScopedCLocale c_locale;
    const ScopedDoublePrecision precision;
    SummaryRequest request;
    request.data_file = data_file;
    request.sum_file = sum_file;
    request.num_obs = num_obs;
    request.num_vars = num_vars;
    request.delin = delin;
    request.header = header;
    request.var_names = var_names;
    request.var_types = var_types;
    request.cat_counts = cat_counts;
    request.cat_values = cat_values;
    request.max_cats = max_cats;
    request.use_weights = use_weights;
    request.weights_file = weights_file;
    request.na_bound = na_bound;
    outcome = compute_summary_stats(request);
  } catch (...) {
    // es_stats knows no item 0 for code 99: memory that is not the data
    // matrix or the weight array is one of its work arrays.
    outcome = ErrorPair{99, 2};
  }
  err[0] = outcome.code;
  err[1] = outcome.item;
}

}  // namespace olvaren
