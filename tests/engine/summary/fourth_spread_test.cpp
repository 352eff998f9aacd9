#include "engine/summary/fourth_spread.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace olvaren {
namespace {

struct SpreadCase {
  std::string what;
  std::vector<double> values;
  double expected;
};

TEST(FourthSpread, IsTheDistanceBetweenTheFourths) {
  const std::vector<SpreadCase> cases = {
      {"no values", {}, 0},
      {"one value is its own spread", {-7.25}, -7.25},
      {"two values", {9, 4}, 5},
      {"three values average the outer and the inner distance", {30, 10, 20}, 10},
      {"four values: (x3 + x4 - x1 - x2) / 2", {4, 1, 3, 2}, 2},
      {"five values: x4 - x2", {5, 3, 1, 4, 2}, 2},
      {"ties", {2, 2, 2, 2, 2, 2}, 0},
      {"seven values: ((x6 - x2) + (x5 - x3)) / 2", {70, 10, 60, 20, 50, 30, 40}, 30},
      {"eight values: ((x7 - x2) + (x6 - x3)) / 2", {8, 7, 6, 5, 4, 3, 2, 1}, 4},
      {"nine values: x7 - x3", {9, 1, 8, 2, 7, 3, 6, 4, 5}, 4},
  };
  for (const SpreadCase& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<double> values = c.values;
    EXPECT_EQ(fourth_spread(values.data(), static_cast<std::int32_t>(values.size())), c.expected);
  }
}

double spread_of_sorted_copy(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::int32_t n = static_cast<std::int32_t>(values.size());
  const auto x = [&](std::int32_t k) { return values[static_cast<std::size_t>(k - 1)]; };
  const std::int32_t p = (n + 1) / 2;
  const std::int32_t q = (p + 1) / 2;
  if (p % 2 != 0) return x(n - q + 1) - x(q);
  return ((x(n - q + 1) - x(q)) + (x(n - q) - x(q + 1))) / 2.0;
}

// The definition on a plain sorted copy, for lists of every length (short
// ones, and long ones whose four places fall in one bucket, in neighbouring
// buckets or in a bucket holding most values) with many ties or none.
TEST(FourthSpread, AgreesWithASortedCopy) {
  std::mt19937_64 random(20261224);
  std::uniform_real_distribution<double> uniform(-500.0, 1e6);
  std::lognormal_distribution<double> skewed(0.0, 4.0);
  const std::vector<std::pair<std::string, std::function<double()>>> kinds = {
      {"quarters with ties", [&] { return static_cast<double>(random() % 50) / 4.0; }},
      {"uniform", [&] { return uniform(random); }},
      {"heavily skewed", [&] { return skewed(random); }},
      {"two values", [&] { return random() % 2 == 0 ? -1.0 : 3.5; }},
      {"one far outlier", [&] { return random() % 5000 == 0 ? 1e300 : uniform(random); }},
      {"with infinity", [&] { return random() % 1000 == 0 ? HUGE_VAL : uniform(random); }},
      {"tiny range", [&] { return 1.0 + static_cast<double>(random() % 3) * 1e-300; }},
  };
  std::vector<std::int32_t> lengths;
  for (std::int32_t n = 2; n < 300; n += 7) lengths.push_back(n);
  for (std::int32_t n : {1023, 1024, 4099, 100000}) lengths.push_back(n);
  for (const auto& [what, draw] : kinds) {
    for (const std::int32_t n : lengths) {
      std::vector<double> values(static_cast<std::size_t>(n));
      for (double& value : values) value = draw();
      const double expected = spread_of_sorted_copy(values);
      std::vector<double> sorted = values;
      std::sort(sorted.begin(), sorted.end());
      EXPECT_EQ(fourth_spread(values.data(), n), expected) << what << ", n " << n;
      std::sort(values.begin(), values.end());
      ASSERT_EQ(values, sorted) << "reordered, nothing lost: " << what << ", n " << n;
    }
  }
}

}  // namespace
}  // namespace olvaren
