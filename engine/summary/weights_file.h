// The weights file of the summary statistics engine: one weight per
// observation in data order, numbers separated by any white space, line ends
// included.
#ifndef OLVAREN_ENGINE_SUMMARY_WEIGHTS_FILE_H
#define OLVAREN_ENGINE_SUMMARY_WEIGHTS_FILE_H

#include <cstdint>
#include <cstdio>

#include "engine/common/error_pair.h"
#include "engine/common/line_reader.h"

namespace olvaren {

// The weights of a file read a few observations at a time, in data order.
class WeightsStream {
 public:
  // Reads from file, which the caller keeps open while the stream is used.
  explicit WeightsStream(std::FILE* file) : reader_(file) {}

  // The next count weights into weights[0, count), checking each as it comes:
  // (12, 2) when a number cannot be read (the file ends early or holds
  // something else), (12, 3) when a weight is below 0, (99, 2) when there is no
  // memory for the read buffer.
  [[nodiscard]] ErrorPair read(double* weights, std::int32_t count);

 private:
  LineReader reader_;
};

// Reads num_obs weights from file into weights[0, num_obs), as WeightsStream
// reads them.
[[nodiscard]] ErrorPair read_weights_file(std::FILE* file, std::int32_t num_obs, double* weights);

}  // namespace olvaren

#endif
