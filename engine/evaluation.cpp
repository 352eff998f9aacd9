#include "engine/evaluation.h"

namespace olvaren {

// Not built yet: reports a failure so that no caller takes it for success.
ErrorPair compute_evaluation(const EvaluationRequest& /*request*/) {
  return ErrorPair{-1, 0};
}

}  // namespace olvaren
