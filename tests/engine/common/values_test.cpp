#include "engine/common/values.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <random>

namespace olvaren {
namespace {

// floor(x + 0.5) saturated at the int32 range, as the library's floor gives it.
std::int32_t rounded_by_floor(double x) {
  constexpr auto kLeast = std::numeric_limits<std::int32_t>::min();
  constexpr auto kGreatest = std::numeric_limits<std::int32_t>::max();
  if (std::isnan(x) || x == kMissing) return kLeast;
  const double rounded = std::floor(x + 0.5);
  if (rounded <= kLeast) return kLeast;
  if (rounded >= kGreatest) return kGreatest;
  return static_cast<std::int32_t>(rounded);
}

// Halves round up on both sides of 0, the ends of the int32 range saturate, and
// the values just inside and outside them, tiny values and random ones give
// what the library's floor gives.
TEST(Values, RoundHalfUpToInt32IsTheFloorOfTheValuePlusAHalf) {
  const double inf = std::numeric_limits<double>::infinity();
  const struct {
    double x;
    std::int32_t expected;
  } cases[] = {
      {0.0, 0},
      {-0.0, 0},
      {0.5, 1},
      {-0.5, 0},
      {-0.5000000000000001, -1},
      {0.49999999999999994, 1},  // the sum rounds to 1 before the floor
      {2.5, 3},
      {-2.5, -2},
      {-2.6, -3},
      {-1.0, -1},
      {5e-324, 0},
      {-5e-324, 0},
      {2147483646.4, 2147483646},
      {2147483646.5, 2147483647},
      {2147483647.0, 2147483647},
      {1e300, 2147483647},
      {inf, 2147483647},
      {-2147483646.6, -2147483647},
      {-2147483647.6, -2147483648},
      {-2147483648.4, -2147483648},
      {-2147483648.6, -2147483648},
      {-1e300, -2147483648},
      {kMissing, -2147483648},
      {std::nan(""), -2147483648},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(round_half_up_to_int32(c.x), c.expected) << c.x;
    EXPECT_EQ(round_half_up_to_int32(c.x), rounded_by_floor(c.x)) << c.x;
  }
  std::mt19937_64 random(20261225);
  std::uniform_real_distribution<double> wide(-3e9, 3e9);
  std::uniform_int_distribution<int> whole(-1000, 1000);
  for (int k = 0; k < 100000; ++k) {
    const double x = k % 2 == 0 ? wide(random) : whole(random) / 2.0;
    ASSERT_EQ(round_half_up_to_int32(x), rounded_by_floor(x)) << x;
  }
}

}  // namespace
}  // namespace olvaren
