#include "engine/summary/fourth_spread.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace olvaren {
namespace {

// The spread as the engine finds it: the search's passes over the values, in
// a work space of first_bits leading bits, digits of digit_bits and room for
// key_room keys in a bracket; passes counts the passes taken. The first counts
// start as garbage, which the search must clear where it counts.
double fourth_spread(const std::vector<double>& values, int first_bits = 12,
                     std::int32_t key_room = 1 << 16, int* passes = nullptr, int digit_bits = 12) {
  std::vector<std::uint32_t> first_counts(std::size_t{1} << first_bits, 0xA5A5A5A5);
  std::vector<std::uint32_t> digit_counts(kFourthPlaces << digit_bits);
  std::vector<std::uint64_t> keys(kFourthPlaces * static_cast<std::size_t>(key_room) + 1);
  std::vector<std::uint8_t> marks(first_mark_count(first_bits));
  const FourthSpace space{first_counts.data(), first_bits, digit_counts.data(), digit_bits,
                          keys.data(),         key_room,   marks.data()};
  FourthSearch search;
  search.start(space);
  int pass = 0;
  do {
    search.take_values(values.data(), nullptr, static_cast<std::int32_t>(values.size()), -HUGE_VAL);
    EXPECT_TRUE(search.end_pass(static_cast<std::int32_t>(values.size())));
    ++pass;
  } while (!search.done() && pass < 40);
  EXPECT_TRUE(search.done());
  if (passes != nullptr) *passes = pass;
  return search.spread();
}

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
    EXPECT_EQ(fourth_spread(c.values), c.expected);
    // With no room for keys every bracket is narrowed digit by digit.
    EXPECT_EQ(fourth_spread(c.values, 8, 0), c.expected);
    EXPECT_EQ(fourth_spread(c.values, 1, 0, nullptr, 1), c.expected);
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
      EXPECT_EQ(fourth_spread(values), expected) << what << ", n " << n;
      EXPECT_EQ(fourth_spread(values, 8, 3), expected) << "narrowed: " << what << ", n " << n;
      EXPECT_EQ(fourth_spread(values, 3, 40, nullptr, 5), expected)
          << "fine digits: " << what << ", n " << n;
    }
  }
}

// The order keys follow the values, with -0 just below +0, and give them back.
TEST(FourthSpread, OrderKeysFollowTheValues) {
  const std::vector<double> rising = {-HUGE_VAL, -1e300, -1.0, -5e-324, -0.0,
                                      0.0,       5e-324, 1.0,  1e300,   HUGE_VAL};
  for (std::size_t k = 0; k < rising.size(); ++k) {
    EXPECT_EQ(std::signbit(key_value(order_key(rising[k]))), std::signbit(rising[k]));
    EXPECT_EQ(key_value(order_key(rising[k])), rising[k]);
    if (k > 0) {
      EXPECT_LT(order_key(rising[k - 1]), order_key(rising[k])) << k;
    }
  }
}

// Zeros of both signs are ordered -0 first, so a spread between zeros is +0
// whatever their order in the file; one value keeps its sign. Ties larger than
// the room for keys end their search when the bracket holds one value only.
TEST(FourthSpread, SignedZerosAndLargeTies) {
  const std::vector<std::vector<double>> zeros = {
      {0.0, -0.0}, {-0.0, 0.0}, {0.0, -0.0, 0.0, -0.0, -0.0}, {-0.0, -0.0, -0.0, 0.0}};
  for (const std::vector<double>& values : zeros) {
    const double spread = fourth_spread(values);
    EXPECT_EQ(spread, 0.0);
    EXPECT_FALSE(std::signbit(spread));
  }
  EXPECT_TRUE(std::signbit(fourth_spread({-0.0})));
  std::vector<double> ties(5000, 7.5);
  ties[17] = -2.0;
  ties[4000] = 1e9;
  int passes = 0;
  EXPECT_EQ(fourth_spread(ties, 12, 10, &passes), 0.0);
  EXPECT_EQ(passes, 2);
}

}  // namespace
}  // namespace olvaren
