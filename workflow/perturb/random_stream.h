// The seeded random stream of a perturbation: splitmix64 and transforms made of
// integer arithmetic and exact double sums only, so that one seed gives the same
// numbers on every platform and with every standard library.
#ifndef OLVAREN_WORKFLOW_PERTURB_RANDOM_STREAM_H
#define OLVAREN_WORKFLOW_PERTURB_RANDOM_STREAM_H

#include <cstdint>

namespace olvaren::perturb {

class RandomStream {
 public:
  explicit RandomStream(std::uint64_t seed) : state_(seed) {}

  // The next 64 bits of splitmix64.
  [[nodiscard]] std::uint64_t next();
  // Uniform in [0, 1): the top 53 bits times 2^-53.
  [[nodiscard]] double uniform();
  // Uniform whole number in [0, n) for 0 < n < 2^32: (top 32 bits · n) >> 32.
  [[nodiscard]] std::uint32_t below(std::uint32_t n);
  // Approximately standard normal: the sum of twelve uniforms of 32 bits each
  // minus 6 (mean 0, variance 1, within ±6); every sum is exact in a double.
  [[nodiscard]] double normal();

 private:
  std::uint64_t state_;
};

}  // namespace olvaren::perturb

#endif
