#include "engine/summary/weights_file.h"

#include "engine/common/codes.h"
#include "engine/common/line_reader.h"

namespace olvaren {

ErrorPair read_weights_file(std::FILE* file, std::int32_t num_obs, double* weights) {
  LineReader reader(file);
  for (std::int32_t i = 0; i < num_obs; ++i) {
    double weight = 0.0;
    const ReadStatus status = reader.next_number(weight);
    if (status == ReadStatus::kNoMemory) return ErrorPair{code(SummaryCode::kNoMemory), 2};
    if (status != ReadStatus::kOk) return ErrorPair{code(SummaryCode::kWeightsFile), 2};
    if (!(weight >= 0.0)) return ErrorPair{code(SummaryCode::kWeightsFile), 3};
    weights[i] = weight;
  }
  return kSuccess;
}

}  // namespace olvaren
