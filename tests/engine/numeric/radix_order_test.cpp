#include "engine/numeric/radix_order.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "engine/numeric/ranking.h"

namespace olvaren {
namespace {

using Ranks = std::vector<std::int32_t>;

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr std::int32_t kUntouched = 12345;

std::int32_t size_of(const std::vector<double>& v) { return static_cast<std::int32_t>(v.size()); }

Ranks merge_sort_ranks(const std::vector<double>& values) {
  Ranks ranks(values.size());
  rank_values(values.data(), size_of(values), 0, 1, ranks.data());
  return ranks;
}

// Columns of the kinds that decide whether the two rankings can differ: ties of
// each sign of zero, infinities, runs already in order, a few distinct values,
// values spread over every exponent and values that differ in their last bits.
std::vector<double> generated_column(int kind, std::int32_t n, std::mt19937_64& random) {
  std::vector<double> values(static_cast<std::size_t>(n));
  std::uniform_real_distribution<> uniform(-1000, 1000);
  for (std::int32_t k = 0; k < n; ++k) {
    double& v = values[static_cast<std::size_t>(k)];
    const std::uint64_t draw = random();
    switch (kind) {
      case 0:
        v = uniform(random);
        break;
      case 1:
        v = static_cast<double>(draw % 4) - 1.5;
        break;  // few values
      case 2:
        v = draw % 3 == 0 ? -0.0 : draw % 3 == 1 ? 0.0 : (draw % 2 ? 1.0 : -1.0);
        break;
      case 3: {
        const double choices[] = {-kInf,
                                  kInf,
                                  0.0,
                                  -0.0,
                                  5.0,
                                  -5.0,
                                  std::numeric_limits<double>::max(),
                                  std::numeric_limits<double>::denorm_min()};
        v = choices[draw % 8];
        break;
      }
      case 4:
        v = 7.25;
        break;  // all equal
      case 5: {
        const std::int32_t group = k / 3;  // in order, three of each
        v = group;
        break;
      }
      case 6:
        v = static_cast<double>(n - k);
        break;  // reversed
      case 7:
        v = std::ldexp(uniform(random), static_cast<int>(draw % 2000) - 1000);
        break;
      case 8:
        v = 1.0 + static_cast<double>(draw % 64) * std::numeric_limits<double>::epsilon();
        break;
      default:
        v = static_cast<double>(static_cast<std::int64_t>(draw % 10000000)) / 100.0;
        break;
    }
  }
  return values;
}

TEST(RadixOrder, RanksAsTheMergeSortDoes) {
  std::mt19937_64 random(11);
  RadixOrder radix;
  ASSERT_TRUE(radix.reserve(5000));
  for (const std::int32_t n : {1, 2, 3, 7, 10, 11, 64, 257, 1000, 5000}) {
    for (int kind = 0; kind <= 9; ++kind) {
      for (int trial = 0; trial < 4; ++trial) {
        SCOPED_TRACE("n " + std::to_string(n) + " kind " + std::to_string(kind) + " trial " +
                     std::to_string(trial));
        const std::vector<double> values = generated_column(kind, n, random);
        Ranks ranks(values.size(), kUntouched);
        ASSERT_TRUE(radix.rank(values.data(), n, ranks.data()));
        ASSERT_EQ(ranks, merge_sort_ranks(values));
        Ranks order(values.size(), kUntouched);
        ASSERT_TRUE(radix.sort_order(values.data(), n, order.data()));
        for (std::int32_t r = 0; r < n; ++r) {
          ASSERT_EQ(ranks[static_cast<std::size_t>(order[static_cast<std::size_t>(r)])], r);
        }
      }
    }
  }
}

TEST(RadixOrder, KeepsZerosOfEitherSignInColumnOrder) {
  const std::vector<double> values = {0.0, -0.0, -1.0, 0.0, -0.0, 1.0};
  RadixOrder radix;
  ASSERT_TRUE(radix.reserve(values.size()));
  Ranks order(values.size());
  ASSERT_TRUE(radix.sort_order(values.data(), size_of(values), order.data()));
  EXPECT_EQ(order, (Ranks{2, 0, 1, 3, 4, 5}));
}

TEST(RadixOrder, RefusesWhatItCannotOrder) {
  RadixOrder radix;
  ASSERT_TRUE(radix.reserve(4));
  const std::vector<double> with_nan = {1.0, std::nan(""), 0.5};
  Ranks ranks(5, kUntouched);
  EXPECT_FALSE(radix.rank(with_nan.data(), size_of(with_nan), ranks.data()));
  EXPECT_EQ(ranks, Ranks(5, kUntouched));
  const std::vector<double> too_long = {5, 4, 3, 2, 1};
  EXPECT_FALSE(radix.sort_order(too_long.data(), size_of(too_long), ranks.data()));
  EXPECT_EQ(ranks, Ranks(5, kUntouched));
  EXPECT_TRUE(radix.rank(too_long.data(), 0, ranks.data()));
  EXPECT_TRUE(radix.rank(too_long.data(), -3, ranks.data()));
  EXPECT_EQ(ranks, Ranks(5, kUntouched));
  RadixOrder unreserved;
  EXPECT_FALSE(unreserved.rank(too_long.data(), 1, ranks.data()));
}

}  // namespace
}  // namespace olvaren
