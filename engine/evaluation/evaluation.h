// The evaluation statistics engine behind eval_stats: matches the two
// differences files cell by cell and writes the results table.
#ifndef OLVAREN_ENGINE_EVALUATION_EVALUATION_H
#define OLVAREN_ENGINE_EVALUATION_EVALUATION_H

#include <cstdint>

#include "engine/common/error_pair.h"

namespace olvaren {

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
};

[[nodiscard]] ErrorPair compute_evaluation(const EvaluationRequest& request);

}  // namespace olvaren

#endif
