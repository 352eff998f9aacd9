#include "engine/numeric/ranking.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "engine/common/values.h"

namespace olvaren {
namespace {

using Ranks = std::vector<std::int32_t>;

constexpr std::int32_t kUntouched = 12345;

std::int32_t size_of(const std::vector<double>& v) { return static_cast<std::int32_t>(v.size()); }

// The ranks a stable ascending sort gives the elements offset, offset + stride, ...
Ranks reference_ranks(const std::vector<double>& storage, std::int32_t n, std::int32_t offset,
                      std::int32_t stride) {
  const auto value = [&](std::int32_t k) {
    return storage[static_cast<std::size_t>(offset + stride * k)];
  };
  Ranks order(static_cast<std::size_t>(n));
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(),
                   [&](std::int32_t a, std::int32_t b) { return value(a) < value(b); });
  Ranks ranks(static_cast<std::size_t>(n));
  for (std::int32_t r = 0; r < n; ++r) ranks[static_cast<std::size_t>(order[r])] = r;
  return ranks;
}

TEST(RankValues, RanksTheListedColumns) {
  struct Case {
    std::vector<double> values;
    Ranks ranks;
  };
  const std::vector<Case> cases = {
      {{3.0, 1.0}, {1, 0}},
      {{1.0, 1.0}, {0, 1}},
      {{7.5}, {0}},
      {{2, 1, 2, 1, 2}, {2, 0, 3, 1, 4}},
      {{0.0, -0.0, kMissing, 0.0}, {1, 2, 0, 3}},
      {{HUGE_VAL, kMissing, 1, HUGE_VAL}, {2, 0, 1, 3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.values));
    Ranks ranks(c.values.size() + 1, kUntouched);
    rank_values(c.values.data(), size_of(c.values), 0, 1, ranks.data());
    Ranks expected = c.ranks;
    expected.push_back(kUntouched);
    EXPECT_EQ(ranks, expected);
  }
}

TEST(RankValues, WritesNothingForAnEmptyColumn) {
  const double value = 1.0;
  for (const std::int32_t n : {0, -1, -100}) {
    Ranks ranks(2, kUntouched);
    rank_values(&value, n, 0, 1, ranks.data());
    EXPECT_EQ(ranks, Ranks(2, kUntouched));
    EXPECT_EQ(count_rank_runs(&value, n, 0, 1, ranks.data()), 0);
  }
}

TEST(RankValues, ReadsOnlyTheStridedElements) {
  // Elements 1, 4, 7, 10 are 9, 3, 9, 1; the others would change the order if read.
  const std::vector<double> storage = {0, 9, -5, -5, 3, 100, 100, 9, -7, -7, 1, 50};
  Ranks ranks(5, kUntouched);
  rank_values(storage.data(), 4, 1, 3, ranks.data());
  EXPECT_EQ(ranks, (Ranks{2, 1, 3, 0, kUntouched}));
}

// Generated columns: each pattern at lengths around the insertion window and up to
// 100,000, read contiguously and with strides and offsets.
struct Pattern {
  const char* name;
  std::function<double(std::int32_t k, std::int32_t n, std::mt19937_64& random)> value;
};

std::vector<Pattern> patterns() {
  return {
      {"random", [](std::int32_t, std::int32_t,
                    std::mt19937_64& r) { return std::uniform_real_distribution<>(-1e6, 1e6)(r); }},
      {"few distinct values",
       [](std::int32_t, std::int32_t, std::mt19937_64& r) { return static_cast<double>(r() % 4); }},
      {"ascending", [](std::int32_t k, std::int32_t, std::mt19937_64&) { return 0.5 * k; }},
      {"ascending with ties", [](std::int32_t k, std::int32_t, std::mt19937_64&) { return k / 3; }},
      {"strictly descending", [](std::int32_t k, std::int32_t, std::mt19937_64&) { return -k; }},
      {"descending with ties",
       [](std::int32_t k, std::int32_t, std::mt19937_64&) { return -(k / 4); }},
      {"all equal", [](std::int32_t, std::int32_t, std::mt19937_64&) { return 4.25; }},
      {"alternating runs of 7",
       [](std::int32_t k, std::int32_t, std::mt19937_64&) {
         return (k / 7) % 2 == 0 ? k % 7 : 7 - k % 7;
       }},
      {"long ascending stretches",
       [](std::int32_t k, std::int32_t, std::mt19937_64&) { return k % 37 + (k / 37) % 5; }},
      {"organ pipe",
       [](std::int32_t k, std::int32_t n, std::mt19937_64&) { return std::min(k, n - 1 - k); }},
      {"sawtooth with missing values",
       [](std::int32_t k, std::int32_t, std::mt19937_64&) {
         return k % 13 == 0 ? kMissing : k % 11;
       }},
  };
}

// A column of n values of the pattern at offset, offset + stride, ...; the elements
// between them are noise that must not be read.
std::vector<double> strided_column(const Pattern& pattern, std::int32_t n, std::int32_t offset,
                                   std::int32_t stride, std::mt19937_64& random) {
  std::vector<double> storage(static_cast<std::size_t>(offset + stride * n));
  for (double& v : storage) v = std::uniform_real_distribution<>(-1e9, 1e9)(random);
  for (std::int32_t k = 0; k < n; ++k) {
    storage[static_cast<std::size_t>(offset + stride * k)] = pattern.value(k, n, random);
  }
  return storage;
}

TEST(RankValues, AgreesWithAStableSortOnGeneratedColumns) {
  std::vector<std::int32_t> lengths;
  for (std::int32_t n = 2; n <= 32; ++n) lengths.push_back(n);
  for (const std::int32_t n : {99, 100, 101, 1000, 4097, 100000}) lengths.push_back(n);
  struct Layout {
    std::int32_t offset;
    std::int32_t stride;
  };
  const std::vector<Layout> layouts = {{0, 1}, {2, 3}, {1, 2}};
  std::mt19937_64 random(20261224);
  for (const Pattern& pattern : patterns()) {
    for (const std::int32_t n : lengths) {
      for (const Layout layout : layouts) {
        if (n > 5000 && layout.stride == 2) continue;
        SCOPED_TRACE(std::string(pattern.name) + " n " + std::to_string(n) + " offset " +
                     std::to_string(layout.offset) + " stride " + std::to_string(layout.stride));
        const std::vector<double> storage =
            strided_column(pattern, n, layout.offset, layout.stride, random);
        const Ranks expected = reference_ranks(storage, n, layout.offset, layout.stride);
        Ranks ranks(static_cast<std::size_t>(n) + 1, kUntouched);
        rank_values(storage.data(), n, layout.offset, layout.stride, ranks.data());
        ASSERT_EQ(ranks.back(), kUntouched);
        ranks.pop_back();
        ASSERT_EQ(ranks, expected);

        // One ranking sorts the column and, unchanged, any companion column.
        std::vector<double> sorted = storage;
        std::vector<double> companion(storage.size());
        for (std::size_t i = 0; i < companion.size(); ++i) companion[i] = static_cast<double>(i);
        rearrange_by_rank(sorted.data(), n, layout.offset, layout.stride, ranks.data());
        ASSERT_EQ(ranks, expected);
        rearrange_by_rank(companion.data(), n, layout.offset, layout.stride, ranks.data());
        ASSERT_EQ(ranks, expected);
        for (std::size_t i = 0; i < storage.size(); ++i) {
          const bool on_column = i >= static_cast<std::size_t>(layout.offset) &&
                                 (i - static_cast<std::size_t>(layout.offset)) %
                                         static_cast<std::size_t>(layout.stride) ==
                                     0;
          if (!on_column) {
            ASSERT_EQ(sorted[i], storage[i]) << "position " << i;
            ASSERT_EQ(companion[i], static_cast<double>(i)) << "position " << i;
          }
        }
        for (std::int32_t k = 0; k < n; ++k) {
          const auto at = static_cast<std::size_t>(layout.offset + layout.stride * k);
          const auto from = static_cast<std::size_t>(companion[at]);
          ASSERT_EQ(sorted[at], storage[from]);
          ASSERT_EQ(ranks[static_cast<std::size_t>(
                        (static_cast<std::int32_t>(from) - layout.offset) / layout.stride)],
                    k);
        }

        // The index vector names the element of each rank; inverting twice is identity.
        Ranks index = ranks;
        ASSERT_EQ(invert_perm(index.data(), n), 0);
        for (std::int32_t r = 0; r < n; ++r)
          ASSERT_EQ(ranks[static_cast<std::size_t>(index[r])], r);
        ASSERT_EQ(invert_perm(index.data(), n), 0);
        ASSERT_EQ(index, expected);
      }
    }
  }
}

TEST(RankValues, RanksMonotoneColumnsInOneRun) {
  const std::int32_t n = 100000;
  struct Case {
    const char* name;
    std::function<double(std::int32_t)> value;
    bool single_run;
  };
  std::mt19937_64 random(7);
  const std::vector<Case> cases = {
      {"ascending", [](std::int32_t k) { return k; }, true},
      {"non-decreasing", [](std::int32_t k) { return k / 100; }, true},
      {"strictly descending", [](std::int32_t k) { return -0.25 * k; }, true},
      {"all equal", [](std::int32_t) { return 1.0; }, true},
      {"descending in steps of 20 equal values", [](std::int32_t k) { return -(k / 20); }, false},
      {"random", [&](std::int32_t) { return static_cast<double>(random() % 1000000); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<double> values(static_cast<std::size_t>(n));
    for (std::int32_t k = 0; k < n; ++k) values[static_cast<std::size_t>(k)] = c.value(k);
    Ranks scratch(static_cast<std::size_t>(n));
    const std::int32_t runs = count_rank_runs(values.data(), n, 0, 1, scratch.data());
    if (c.single_run) {
      EXPECT_EQ(runs, 1);
    } else {
      EXPECT_GT(runs, 1000);
    }
  }
}

TEST(RankValues, GrowsRunsByInsertionOnlyWithinTheWindow) {
  // 5 then 9: one run [5, 9]; each next value lies inside it. Elements 2 .. 9 are
  // inserted (k < 0 + 10); element 10 starts a second run, element 11 joins it.
  std::vector<double> values = {5, 9, 6, 7, 8, 6.5, 7.5, 8.5, 5.5, 6.25, 7.25, 7.75};
  Ranks scratch(values.size());
  EXPECT_EQ(count_rank_runs(values.data(), size_of(values), 0, 1, scratch.data()), 2);
  values.resize(10);
  EXPECT_EQ(count_rank_runs(values.data(), size_of(values), 0, 1, scratch.data()), 1);
}

// Long columns are ranked by their values' bits a digit at a time, skipping the
// digits every value shares: columns whose values differ only in some digits, in
// ties of each sign of zero and missing values, and in runs of equal values. Each is
// shuffled so that it is not already in order, and sorted by rearrange_by_rank bit
// for bit as std::stable_sort sorts it.
TEST(RankValues, RanksLongColumnsByTheirBitsAsAStableSortDoes) {
  const double eps = std::numeric_limits<double>::epsilon();
  struct Case {
    const char* name;
    std::function<double(std::int32_t k, std::mt19937_64& random)> value;
    bool shuffled = true;
  };
  const std::vector<Case> cases = {
      {"only the lowest bits differ",
       [eps](std::int32_t, std::mt19937_64& r) {
         return 1.0 + static_cast<double>(r() % 64) * eps;
       }},
      {"only the sign and exponent differ",
       [](std::int32_t, std::mt19937_64& r) {
         return std::ldexp(r() % 2 == 0 ? 1.0 : -1.0, static_cast<int>(r() % 40) - 20);
       }},
      {"the lowest and the highest bits differ",
       [eps](std::int32_t, std::mt19937_64& r) {
         return std::ldexp(1.0 + static_cast<double>(r() % 2048) * eps,
                           static_cast<int>(r() % 600) - 300);
       }},
      {"a middle digit and the exponent differ",
       [](std::int32_t, std::mt19937_64& r) {
         return std::ldexp(1.0 + std::ldexp(static_cast<double>(r() % 2048), -30),
                           static_cast<int>(r() % 3));
       }},
      {"zeros of either sign, missing values and infinities",
       [](std::int32_t, std::mt19937_64& r) {
         const double choices[] = {0.0, -0.0, kMissing, HUGE_VAL, -1.0, 1.0, 0.0, -0.0};
         return choices[r() % 8];
       }},
      {"runs of ties", [](std::int32_t k, std::mt19937_64&) { return (k / 9) % 50 - 25.0; }, false},
      {"every exponent",
       [](std::int32_t, std::mt19937_64& r) {
         return std::ldexp(std::uniform_real_distribution<>(-1, 1)(r),
                           static_cast<int>(r() % 2000) - 1000);
       }},
  };
  std::mt19937_64 random(5);
  for (const Case& c : cases) {
    for (const std::int32_t n : {1024, 20000}) {
      SCOPED_TRACE(std::string(c.name) + " n " + std::to_string(n));
      std::vector<double> values(static_cast<std::size_t>(n));
      for (std::int32_t k = 0; k < n; ++k) values[static_cast<std::size_t>(k)] = c.value(k, random);
      if (c.shuffled) std::shuffle(values.begin(), values.end(), random);
      Ranks ranks(static_cast<std::size_t>(n) + 1, kUntouched);
      rank_values(values.data(), n, 0, 1, ranks.data());
      ASSERT_EQ(ranks.back(), kUntouched);
      ranks.pop_back();
      ASSERT_EQ(ranks, reference_ranks(values, n, 0, 1));

      std::vector<double> expected = values;
      std::stable_sort(expected.begin(), expected.end());
      const Ranks kept = ranks;
      rearrange_by_rank(values.data(), n, 0, 1, ranks.data());
      ASSERT_EQ(ranks, kept);
      for (std::size_t i = 0; i < values.size(); ++i) {
        ASSERT_EQ(std::bit_cast<std::uint64_t>(values[i]),
                  std::bit_cast<std::uint64_t>(expected[i]))
            << "position " << i;
      }
    }
  }
}

// NaN is not ordered, but a column holding one (the residuals of infinite
// values) must still come back as a permutation, read within its bounds.
TEST(RankValues, AColumnWithNaNStillGetsAPermutation) {
  const double nan = std::nan("");
  const std::vector<std::vector<double>> columns = {
      {nan, 5, 3}, {nan, 1, 2, 3}, {2, nan, 1}, {nan, nan, 4, -1, nan, 7}};
  for (const std::vector<double>& column : columns) {
    Ranks ranks(column.size(), kUntouched);
    rank_values(column.data(), size_of(column), 0, 1, ranks.data());
    Ranks sorted = ranks;
    std::sort(sorted.begin(), sorted.end());
    Ranks identity(column.size());
    std::iota(identity.begin(), identity.end(), 0);
    EXPECT_EQ(sorted, identity) << column.size() << " values";
  }
}

TEST(InvertPerm, InvertsOrReportsTheFault) {
  struct Case {
    Ranks perm;
    std::int32_t n;
    std::int32_t code;
    Ranks inverse;  // checked when the code is 0
  };
  const std::vector<Case> cases = {
      {{2, 0, 1}, 3, 0, {1, 2, 0}},
      {{0, 1, 2, 3}, 4, 0, {0, 1, 2, 3}},
      {{3, 2, 1, 0}, 4, 0, {3, 2, 1, 0}},
      {{1, 2, 3, 4, 0, 6, 5}, 7, 0, {4, 0, 1, 2, 3, 6, 5}},
      {{0}, 1, 0, {0}},
      {{}, 0, 0, {}},
      {{0, 3, 1}, 3, 1, {}},
      {{0, -1, 1}, 3, 1, {}},
      {{0, 1, 2}, -1, 2, {}},
      {{1, 1, 0}, 3, 51, {}},
      {{0, 0}, 2, 51, {}},
      {{2, 3, 3, 1}, 4, 51, {}},
      // The range check covers every entry before any inversion starts.
      {{1, 1, 5}, 3, 1, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.perm) + " n " + std::to_string(c.n));
    Ranks perm = c.perm;
    ASSERT_EQ(invert_perm(perm.data(), c.n), c.code);
    if (c.code == 0) {
      EXPECT_EQ(perm, c.inverse);
    }
  }
}

TEST(InvertPerm, FindsARepeatedValueAnywhere) {
  std::mt19937_64 random(11);
  for (const std::int32_t n : {2, 3, 10, 1000}) {
    for (int trial = 0; trial < 20; ++trial) {
      Ranks perm(static_cast<std::size_t>(n));
      std::iota(perm.begin(), perm.end(), 0);
      std::shuffle(perm.begin(), perm.end(), random);
      Ranks inverse = perm;
      ASSERT_EQ(invert_perm(inverse.data(), n), 0);
      for (std::int32_t i = 0; i < n; ++i) ASSERT_EQ(inverse[static_cast<std::size_t>(perm[i])], i);
      const auto a = static_cast<std::size_t>(random() % static_cast<std::uint64_t>(n));
      auto b = static_cast<std::size_t>(random() % static_cast<std::uint64_t>(n - 1));
      if (b >= a) ++b;
      perm[a] = perm[b];
      ASSERT_EQ(invert_perm(perm.data(), n), 51) << "n " << n << " trial " << trial;
    }
  }
}

TEST(RearrangeByRank, MovesEachValueToItsRankAndRestoresTheRanks) {
  std::vector<double> values = {10, 20, 30};
  Ranks ranks = {2, 0, 1};
  rearrange_by_rank(values.data(), 3, 0, 1, ranks.data());
  EXPECT_EQ(values, (std::vector<double>{20, 30, 10}));
  EXPECT_EQ(ranks, (Ranks{2, 0, 1}));

  // Fixed points, a 2-cycle and a 3-cycle, read with stride 2 from offset 1.
  std::vector<double> strided = {-1, 0, -1, 1, -1, 2, -1, 3, -1, 4, -1, 5};
  Ranks mixed = {0, 2, 3, 1, 5, 4};
  rearrange_by_rank(strided.data(), 6, 1, 2, mixed.data());
  EXPECT_EQ(strided, (std::vector<double>{-1, 0, -1, 3, -1, 1, -1, 2, -1, 5, -1, 4}));
  EXPECT_EQ(mixed, (Ranks{0, 2, 3, 1, 5, 4}));

  std::vector<double> untouched = {1, 2};
  Ranks none = {kUntouched};
  rearrange_by_rank(untouched.data(), 0, 0, 1, none.data());
  rearrange_by_rank(untouched.data(), -3, 0, 1, none.data());
  EXPECT_EQ(untouched, (std::vector<double>{1, 2}));
  EXPECT_EQ(none, (Ranks{kUntouched}));
}

}  // namespace
}  // namespace olvaren
