// The weights file of the summary statistics engine: one weight per
// observation in data order, numbers separated by any white space, line ends
// included.
#ifndef OLVAREN_ENGINE_SUMMARY_WEIGHTS_FILE_H
#define OLVAREN_ENGINE_SUMMARY_WEIGHTS_FILE_H

#include <cstdint>
#include <cstdio>

#include "engine/common/error_pair.h"

namespace olvaren {

// Reads num_obs weights from file into weights[0, num_obs), checking each as
// it comes: (12, 2) when a number cannot be read (the file ends early or holds
// something else), (12, 3) when a weight is below 0, (99, 2) when there is no
// memory for the read buffer.
[[nodiscard]] ErrorPair read_weights_file(std::FILE* file, std::int32_t num_obs, double* weights);

}  // namespace olvaren

#endif
