// Every file an evaluation reads, the weights file that its summary statistics
// file names included: the files its results table may not be written over.
#ifndef OLVAREN_CLI_EVALUATION_INPUTS_H
#define OLVAREN_CLI_EVALUATION_INPUTS_H

#include <string>
#include <vector>

#include "engine/common/requests.h"

namespace olvaren::cli {

[[nodiscard]] std::vector<std::string> evaluation_inputs(const EvaluationRequest& request);

}  // namespace olvaren::cli

#endif
