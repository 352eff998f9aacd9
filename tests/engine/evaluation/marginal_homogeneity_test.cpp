#include "engine/evaluation/marginal_homogeneity.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

namespace olvaren {
namespace {

// A change table of k categories with codes 1 .. k, filled entry by entry.
struct Table {
  explicit Table(std::int32_t k) : counts(static_cast<std::size_t>(k * k), 0.0), codes(k) {
    for (std::int32_t i = 0; i < k; ++i) codes[static_cast<std::size_t>(i)] = i + 1;
  }
  void set(std::int32_t true_position, std::int32_t final_position, double count) {
    counts[static_cast<std::size_t>(true_position * size() + final_position)] = count;
  }
  [[nodiscard]] std::int32_t size() const { return static_cast<std::int32_t>(codes.size()); }
  [[nodiscard]] ChangeTable view() const { return {counts.data(), codes.data(), size()}; }

  std::vector<double> counts;
  std::vector<std::int32_t> codes;
};

// Work arrays sized from the table's own number of categories.
struct Work {
  explicit Work(std::int32_t k)
      : matrix(static_cast<std::size_t>(k * k)), differences(k), kept(k), recip(k) {}
  MarginalWork view() { return {matrix.data(), differences.data(), kept.data(), recip.data()}; }
  std::vector<double> matrix, differences;
  std::vector<std::int32_t> kept;
  std::vector<double> recip;
};

double statistic_of(const Table& table, std::int32_t rbound) {
  Work work(table.size());
  MarginalWork view = work.view();
  return stuart_maxwell(table.view(), rbound, view);
}

// The closed form of the statistic for three categories a, b, c of a table,
// with n_ij the mean of the two off-diagonal counts and d_i row minus column
// margin.
double three_category_statistic(const Table& t, std::int32_t a, std::int32_t b, std::int32_t c) {
  auto n = [&](std::int32_t i, std::int32_t j) {
    const auto k = static_cast<std::size_t>(t.size());
    return (t.counts[static_cast<std::size_t>(i) * k + static_cast<std::size_t>(j)] +
            t.counts[static_cast<std::size_t>(j) * k + static_cast<std::size_t>(i)]) /
           2.0;
  };
  auto d = [&](std::int32_t i, std::int32_t j1, std::int32_t j2) {
    const auto k = static_cast<std::size_t>(t.size());
    auto at = [&](std::int32_t r, std::int32_t s) {
      return t.counts[static_cast<std::size_t>(r) * k + static_cast<std::size_t>(s)];
    };
    return at(i, j1) + at(i, j2) - at(j1, i) - at(j2, i);
  };
  const double da = d(a, b, c);
  const double db = d(b, a, c);
  const double dc = d(c, a, b);
  const double nab = n(a, b);
  const double nac = n(a, c);
  const double nbc = n(b, c);
  return (nbc * da * da + nac * db * db + nab * dc * dc) /
         (2.0 * (nab * nbc + nab * nac + nac * nbc));
}

void fill_three(Table& t, std::int32_t a, std::int32_t b, std::int32_t c) {
  t.set(a, a, 10);
  t.set(a, b, 3);
  t.set(a, c, 1);
  t.set(b, a, 2);
  t.set(b, b, 8);
  t.set(b, c, 4);
  t.set(c, a, 5);
  t.set(c, b, 1);
  t.set(c, c, 12);
}

TEST(StuartMaxwell, ThreeByThreeTableMatchesTheClosedForm) {
  Table t(3);
  fill_three(t, 0, 1, 2);
  EXPECT_NEAR(three_category_statistic(t, 0, 1, 2), 74.0 / 85.0, 1e-15);
  EXPECT_NEAR(statistic_of(t, 1), 74.0 / 85.0, 1e-13);
}

TEST(StuartMaxwell, TwoCategoriesGiveTheMcNemarStatistic) {
  Table t(2);
  t.set(0, 1, 5);
  t.set(1, 0, 1);
  EXPECT_NEAR(statistic_of(t, 1), 16.0 / 6.0, 1e-14);
}

// Categories that took part in no change, and categories whose code is below the
// rounded bound, are left out; the reference is the last category whose code is
// valid. Each table holds the same exchanges among three categories.
TEST(StuartMaxwell, LeavesOutUnchangedAndInvalidCategories) {
  {
    Table t(4);  // category 1 never changed
    fill_three(t, 0, 2, 3);
    EXPECT_NEAR(statistic_of(t, 1), 74.0 / 85.0, 1e-13);
  }
  {
    Table t(4);  // the last code is below the bound: category 2 is the reference
    t.codes = {1, 2, 3, -1};
    fill_three(t, 0, 1, 2);
    EXPECT_NEAR(statistic_of(t, 0), 74.0 / 85.0, 1e-13);
  }
}

// A category whose code is below the bound is left out of the reduced matrix,
// but its changes still count in the margins of the others: by hand, kept
// categories 0 and 2 with d = (5, -2), M = ((13, -5), (-5, 10)), W = 202 / 105.
TEST(StuartMaxwell, InvalidCategoryStillCountsInTheMargins) {
  Table t(4);
  t.codes = {1, -5, 2, 3};
  fill_three(t, 0, 2, 3);
  t.set(1, 0, 2);
  EXPECT_NEAR(statistic_of(t, 0), 202.0 / 105.0, 1e-13);
}

TEST(StuartMaxwell, TableWithoutChangesGivesZero) {
  Table t(3);
  t.set(0, 0, 4);
  t.set(2, 2, 1);
  EXPECT_EQ(statistic_of(t, 1), 0.0);
}

// Categories that exchange only among themselves make the reduced matrix
// singular: its last pivot is 0, negative or rounding only, and W is not defined.
TEST(StuartMaxwell, SingularTableIsNotDefined) {
  struct Exchange {
    double forth;
    double back;
  };
  for (const Exchange e : {Exchange{1, 1}, Exchange{1, 2}, Exchange{3, 4}, Exchange{2, 2}}) {
    SCOPED_TRACE(e.forth);
    Table t(3);
    t.set(0, 1, e.forth);
    t.set(1, 0, e.back);
    EXPECT_TRUE(std::isnan(statistic_of(t, 1)));
  }
  // Three categories that change only among themselves, none with the reference:
  // the last pivot is left with rounding only.
  for (const Exchange e : {Exchange{1, 2}, Exchange{2, 5}}) {
    Table t(4);
    t.set(0, 1, 1);
    t.set(1, 2, e.forth);
    t.set(2, 1, e.back);
    EXPECT_TRUE(std::isnan(statistic_of(t, 1)));
  }
  Table blocks(4);  // two pairs of categories, each exchanging only with its partner
  blocks.set(0, 1, 2);
  blocks.set(1, 0, 1);
  blocks.set(2, 3, 4);
  blocks.set(3, 2, 3);
  EXPECT_TRUE(std::isnan(statistic_of(blocks, 1)));
}

TEST(StuartMaxwell, MoreThan251Categories) {
  Table t(300);
  fill_three(t, 5, 260, 299);
  EXPECT_NEAR(statistic_of(t, 1), 74.0 / 85.0, 1e-13);
  EXPECT_EQ(last_valid_code_index(t.view(), 1), 299);
}

TEST(StuartMaxwell, ReferenceIsTheLastValidCode) {
  Table t(4);
  t.codes = {5, 6, 2, 1};
  EXPECT_EQ(last_valid_code_index(t.view(), 3), 1);
  EXPECT_EQ(last_valid_code_index(t.view(), 9), 0);
  EXPECT_EQ(last_valid_code_index(t.view(), 1), 3);
}

}  // namespace
}  // namespace olvaren
