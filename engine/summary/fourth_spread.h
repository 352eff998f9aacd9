// The IQR of the summary statistics file: the distance between the lower and
// the upper fourth of a variable's valid values.
#ifndef OLVAREN_ENGINE_SUMMARY_FOURTH_SPREAD_H
#define OLVAREN_ENGINE_SUMMARY_FOURTH_SPREAD_H

#include <cstdint>

namespace olvaren {

// The spread of values[0, n), which it reorders. n = 1 gives the value itself
// and n = 0 gives 0. With P = (n + 1) / 2 and q = (P + 1) / 2 it is
// x(n - q + 1) - x(q) of the sorted values, averaged with x(n - q) - x(q + 1)
// when P is even.
[[nodiscard]] double fourth_spread(double* values, std::int32_t n);

}  // namespace olvaren

#endif
