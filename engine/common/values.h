// The missing marker and the conversions of doubles to 32-bit integers shared by
// all engines.
#ifndef OLVAREN_ENGINE_COMMON_VALUES_H
#define OLVAREN_ENGINE_COMMON_VALUES_H

#include <cmath>
#include <cstdint>
#include <limits>

namespace olvaren {

// A field without a number is held as negative infinity: it equals itself and
// lies below every valid value lower bound.
inline constexpr double kMissing = -std::numeric_limits<double>::infinity();

[[nodiscard]] inline bool is_missing(double value) { return value == kMissing; }

// floor(x + 0.5) as an int32, saturated at the int32 range; a missing value (or
// NaN) becomes INT32_MIN.
[[nodiscard]] inline std::int32_t round_half_up_to_int32(double x) {
  if (std::isnan(x) || x == kMissing) return std::numeric_limits<std::int32_t>::min();
  const double rounded = std::floor(x + 0.5);
  if (rounded <= static_cast<double>(std::numeric_limits<std::int32_t>::min())) {
    return std::numeric_limits<std::int32_t>::min();
  }
  if (rounded >= static_cast<double>(std::numeric_limits<std::int32_t>::max())) {
    return std::numeric_limits<std::int32_t>::max();
  }
  return static_cast<std::int32_t>(rounded);
}

}  // namespace olvaren

#endif
