#include "engine/summary_stats.h"

namespace olvaren {

// Not built yet: reports a failure so that no caller takes it for success.
ErrorPair compute_summary_stats(const SummaryRequest& /*request*/) {
  return ErrorPair{-1, 0};
}

}  // namespace olvaren
