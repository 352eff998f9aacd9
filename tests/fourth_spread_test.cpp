#include "engine/fourth_spread.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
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
    std::vector<std::int32_t> index(c.values.size() + 1, -5);
    EXPECT_EQ(fourth_spread(c.values.data(), static_cast<std::int32_t>(c.values.size()),
                            index.data()),
              c.expected);
  }
}

// The definition on a plain sorted copy, for columns of every length and
// with many ties; the values themselves stay in data order.
TEST(FourthSpread, AgreesWithASortedCopy) {
  std::mt19937 random(20261224);
  for (std::int32_t n = 2; n < 300; n += 7) {
    std::vector<double> values(static_cast<std::size_t>(n));
    for (double& value : values) value = static_cast<double>(random() % 50) / 4.0;
    const std::vector<double> before = values;
    std::vector<double> sorted = values;
    std::sort(sorted.begin(), sorted.end());
    const auto x = [&](std::int32_t k) { return sorted[static_cast<std::size_t>(k - 1)]; };
    const std::int32_t p = (n + 1) / 2;
    const std::int32_t q = (p + 1) / 2;
    double expected = x(n - q + 1) - x(q);
    if (p % 2 == 0) expected = ((x(n - q + 1) - x(q)) + (x(n - q) - x(q + 1))) / 2.0;

    std::vector<std::int32_t> index(values.size());
    EXPECT_EQ(fourth_spread(values.data(), n, index.data()), expected) << "n " << n;
    EXPECT_EQ(values, before);
  }
}

}  // namespace
}  // namespace olvaren
