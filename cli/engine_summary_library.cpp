#include "cli/engine_summary_library.h"

#include "engine/common/string_list.h"
#include "engine/summary/summary_stats.h"

namespace olvaren::cli {

bool EngineSummaryLibrary::list_names(char*** list, std::int32_t count, std::int32_t index,
                                      const char* name) {
  store_list_name(list, count, index, name);
  return true;
}

bool EngineSummaryLibrary::es_stats(const char* data_file, const char* sum_file,
                                    std::int32_t num_obs, std::int32_t num_vars, std::int32_t delin,
                                    std::int32_t header, char** var_names,
                                    const std::int32_t* var_types, const std::int32_t* cat_counts,
                                    const std::int32_t* cat_values, std::int32_t max_cats,
                                    std::int32_t use_weights, const char* weights_file,
                                    double na_bound, std::int32_t* err) {
  es_stats_call(data_file, sum_file, num_obs, num_vars, delin, header, var_names, var_types,
                cat_counts, cat_values, max_cats, use_weights, weights_file, na_bound, err);
  return true;
}

bool EngineSummaryLibrary::free_list(char*** list, std::int32_t count) {
  release_list(list, count);
  return true;
}

}  // namespace olvaren::cli
