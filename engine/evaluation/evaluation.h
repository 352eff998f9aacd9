// The evaluation statistics engine behind eval_stats: matches the two
// differences files cell by cell and writes the results table.
#ifndef OLVAREN_ENGINE_EVALUATION_EVALUATION_H
#define OLVAREN_ENGINE_EVALUATION_EVALUATION_H

#include <cstdint>

#include "engine/common/error_pair.h"
#include "engine/common/requests.h"

namespace olvaren {

[[nodiscard]] ErrorPair compute_evaluation(const EvaluationRequest& request);

}  // namespace olvaren

#endif
