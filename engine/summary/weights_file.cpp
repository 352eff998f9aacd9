#include "engine/summary/weights_file.h"

#include "engine/common/codes.h"

namespace olvaren {

ErrorPair WeightsStream::read(double* weights, std::int32_t count) {
  for (std::int32_t i = 0; i < count; ++i) {
    double weight = 0.0;
    const ReadStatus status = reader_.next_number(weight);
    if (status == ReadStatus::kNoMemory) return ErrorPair{code(SummaryCode::kNoMemory), 2};
    if (status != ReadStatus::kOk) return ErrorPair{code(SummaryCode::kWeightsFile), 2};
    if (!(weight >= 0.0)) return ErrorPair{code(SummaryCode::kWeightsFile), 3};
    weights[i] = weight;
  }
  return kSuccess;
}

ErrorPair read_weights_file(std::FILE* file, std::int32_t num_obs, double* weights) {
  WeightsStream stream(file);
  return stream.read(weights, num_obs);
}

}  // namespace olvaren
