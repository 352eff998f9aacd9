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
// NaN) becomes INT32_MIN. Inside the int32 range the floor is the truncation,
// less one when that lies above: both exact, and no call to the library's
// floor, which the categorical codes of every cell would otherwise pay.
[[nodiscard]] inline std::int32_t round_half_up_to_int32(double x) {
  constexpr std::int32_t kLeast = std::numeric_limits<std::int32_t>::min();
  constexpr std::int32_t kGreatest = std::numeric_limits<std::int32_t>::max();
  const double shifted = x + 0.5;
  if (shifted > static_cast<double>(kLeast) && shifted < static_cast<double>(kGreatest)) {
    const auto truncated = static_cast<std::int32_t>(shifted);
    return static_cast<double>(truncated) > shifted ? truncated - 1 : truncated;
  }
  if (std::isnan(x) || x == kMissing) return kLeast;
  const double rounded = std::floor(shifted);
  if (rounded <= static_cast<double>(kLeast)) return kLeast;
  if (rounded >= static_cast<double>(kGreatest)) return kGreatest;
  return static_cast<std::int32_t>(rounded);
}

}  // namespace olvaren

#endif
