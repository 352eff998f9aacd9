#include "engine/comparison.h"

namespace olvaren {

// Not built yet: reports a failure so that no caller takes it for success.
ErrorPair compare_files(const ComparisonRequest& /*request*/, std::int32_t& num_edits) {
  num_edits = 0;
  return ErrorPair{-1, 0};
}

}  // namespace olvaren
