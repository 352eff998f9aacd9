// The summary tool's calculation over es_stats's engine and the string list,
// called in this process: what the command-line tool has instead of ocomp_dll.
#ifndef OLVAREN_CLI_ENGINE_SUMMARY_LIBRARY_H
#define OLVAREN_CLI_ENGINE_SUMMARY_LIBRARY_H

#include <cstdint>

#include "workflow/summary/summary_calculation.h"

namespace olvaren::cli {

class EngineSummaryLibrary : public summary::SummaryLibrary {
 public:
  bool list_names(char*** list, std::int32_t count, std::int32_t index, const char* name) override;
  bool es_stats(const char* data_file, const char* sum_file, std::int32_t num_obs,
                std::int32_t num_vars, std::int32_t delin, std::int32_t header, char** var_names,
                const std::int32_t* var_types, const std::int32_t* cat_counts,
                const std::int32_t* cat_values, std::int32_t max_cats, std::int32_t use_weights,
                const char* weights_file, double na_bound, std::int32_t* err) override;
  bool free_list(char*** list, std::int32_t count) override;
};

}  // namespace olvaren::cli

#endif
