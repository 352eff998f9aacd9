// What each engine is asked: the arguments of df_comp, es_stats and eval_stats
// as one plain struct each, the same for a call in this process and one through
// the shared library.
#ifndef OLVAREN_ENGINE_COMMON_REQUESTS_H
#define OLVAREN_ENGINE_COMMON_REQUESTS_H

#include <cstdint>

namespace olvaren {

struct ComparisonRequest {
  const char* base_file = nullptr;
  const char* edits_file = nullptr;
  const char* diff_file = nullptr;
  std::int32_t num_records = 0;
  std::int32_t num_vars = 0;
  std::int32_t base_header = 0;
  std::int32_t base_delin = 0;
  double base_na_value = 0.0;
  std::int32_t edits_header = 0;
  std::int32_t edits_delin = 0;
  double edits_na_value = 0.0;
  std::int32_t match_first = 0;
};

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

struct EvaluationRequest {
  const char* pert_diff_file = nullptr;
  const char* imp_diff_file = nullptr;
  const char* sum_file = nullptr;
  const char* results_file = nullptr;
  std::int32_t prob_flag = 0;
  const char* prob_file = nullptr;
  const char* id_file = nullptr;
  std::int32_t prob_delin = 0;
  std::int32_t id_header = 0;
  std::int32_t imp_flag = 0;
  double na_bound = 0.0;
  // Visits every cell without the cell walk's shortcuts (the fuzz target compares
  // the results of both walks).
  bool visit_every_cell = false;
};

}  // namespace olvaren

#endif
