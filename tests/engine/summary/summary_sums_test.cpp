#include "engine/summary/summary_sums.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/common/values.h"

namespace olvaren {
namespace {

constexpr double M = kMissing;

Column column_of(const std::vector<double>& values) {
  return Column{values.data(), 1, static_cast<std::int32_t>(values.size())};
}

const double* weights_of(const std::vector<double>& weights) {
  return weights.empty() ? nullptr : weights.data();
}

struct ContinuousCase {
  std::string what;
  std::vector<double> values;
  std::vector<double> weights;  // empty: unit weights
  ContinuousPass expected;
  std::vector<double> work_list;
};

// With weights each value enters the mean and the squared deviations with the
// weight w squared: for 2 (w 1) and 4 (w 2) the mean is (1 * 2 + 4 * 4) / 5.
TEST(SumContinuous, GathersTheSumsAndTheValidValues) {
  const std::vector<ContinuousCase> cases = {
      {"one to four", {1, 2, 3, 4}, {}, {{10, 30, 2.5, 5}, 4, 4, 4}, {1, 2, 3, 4}},
      {"a value below the bound keeps its weight in W",
       {1, -2, 3, M},
       {},
       {{4, 10, 2, 2}, 4, 2, 2},
       {1, 3}},
      {"a zero weight leaves the value out",
       {2, 100, 4},
       {1, 0, 2},
       {{10, 36, 3.6, 3.2}, 3, 5, 2},
       {2, 4}},
      {"a single valid value", {M, 7.5}, {}, {{7.5, 56.25, 7.5, 0}, 2, 1, 1}, {7.5}},
      {"no valid value", {M, -1}, {2, 3}, {{0, 0, 0, 0}, 5, 0, 0}, {}},
  };
  for (const ContinuousCase& c : cases) {
    SCOPED_TRACE(c.what);
    const ContinuousPass pass = sum_continuous(column_of(c.values), weights_of(c.weights), 0.0);
    EXPECT_DOUBLE_EQ(pass.sums.s1, c.expected.sums.s1);
    EXPECT_DOUBLE_EQ(pass.sums.s2, c.expected.sums.s2);
    EXPECT_DOUBLE_EQ(pass.sums.m, c.expected.sums.m);
    EXPECT_NEAR(pass.sums.q, c.expected.sums.q, 1e-12);
    EXPECT_EQ(pass.total_weight, c.expected.total_weight);
    EXPECT_EQ(pass.weight_squares, c.expected.weight_squares);
    EXPECT_EQ(pass.valid, c.expected.valid);

    std::vector<double> work_list = c.values;
    const std::int32_t kept = keep_valid_values(
        work_list.data(), static_cast<std::int32_t>(work_list.size()), weights_of(c.weights), 0.0);
    EXPECT_EQ(kept, c.expected.valid);
    work_list.resize(static_cast<std::size_t>(kept));
    EXPECT_EQ(work_list, c.work_list);
  }
}

// The running mean and squared deviations stay exact where the textbook
// formula S2 - S1^2 / n loses every digit.
TEST(SumContinuous, KeepsTheSquaredDeviationsOfLargeCloseValues) {
  const std::vector<double> values = {1e9 + 1, 1e9 + 2, 1e9 + 3, 1e9 + 4};
  const ContinuousPass pass = sum_continuous(column_of(values), nullptr, 0.0);
  EXPECT_EQ(pass.sums.m, 1e9 + 2.5);
  EXPECT_EQ(pass.sums.q, 5.0);
}

TEST(CopyColumn, CopiesOneVariableOfTheMatrix) {
  const std::vector<double> matrix = {1, 10, 2, 20, 3, 30};
  std::vector<double> work_list(3);
  const Column copy = copy_column(Column{matrix.data() + 1, 2, 3}, work_list.data());
  EXPECT_EQ(work_list, (std::vector<double>{10, 20, 30}));
  EXPECT_EQ(copy.values, work_list.data());
  EXPECT_EQ(copy.stride, 1u);
  EXPECT_EQ(copy.num_obs, 3);
}

struct ScoreCase {
  std::string what;
  std::vector<std::int32_t> codes;
  std::vector<double> values;
  double na_bound;
  double expected;
};

TEST(SumCategoryScores, ScoresThePositionOfTheRoundedCode) {
  const std::vector<ScoreCase> cases = {
      // 1 -> 1, 2 -> 2, 3 at the last position -> 0, 0.6 -> code 1 -> 1,
      // 2.4999 -> code 2 -> 2, missing and below the bound skipped, 7 unknown.
      {"codes 1 2 3", {1, 2, 3}, {1, 2, 3, 0.6, 2.4999, M, -1, 7}, 0.0, 6},
      // -1 matches but is below 0; 4 and 3.5 (rounded up) -> 2; 9 is last.
      {"a negative code", {-1, 4, 9}, {-1, 4, 3.5, -0.5, 9}, -5.0, 4},
      {"the first equal code counts", {2, 2, 5}, {2}, 0.0, 1},
      {"no categories", {}, {1, 2}, 0.0, 0},
      {"a repeated last code scores where it first appears", {4, 6, 4}, {4, 6, 6}, 0.0, 5},
      {"the last code repeats an earlier one", {6, 4, 6}, {6, 4}, 0.0, 3},
      // Codes too far apart for the table are searched instead.
      {"codes far apart", {3, 2000000, 5}, {3, 2000000, 5, 2000001}, 0.0, 3},
      {"one category", {8}, {8, 8}, 0.0, 0},
  };
  for (const ScoreCase& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(sum_category_scores(column_of(c.values), c.na_bound,
                                  static_cast<std::int32_t>(c.codes.size()), c.codes.data()),
              c.expected);
  }
}

struct VarianceCase {
  std::string what;
  std::vector<double> values;
  std::vector<double> weights;  // empty: unit weights
  double total_weight;
  double s1;
  double expected;
};

TEST(VarianceValue, IsTheJackknifeVarianceOfTheTotal) {
  const std::vector<VarianceCase> cases = {
      {"one to four", {1, 2, 3, 4}, {}, 4, 10, 20.0 / 3},
      // Differences -0.5 and 2.5, times 2/3.
      {"a value below the bound is left out", {1, -2, 3}, {}, 3, 4, 13.0 / 3},
      // Totals without each: 12 / (3/4) = 16 and 2 / (1/4) = 8; (4 + 36) / 2.
      {"weighted", {2, 4}, {1, 3}, 4, 14, 20},
      // The second observation holds all the weight: 1 - w/W would be 0.
      {"an observation holding all the weight", {5, 7, 9}, {0, 3, 0}, 3, 21, 0},
      {"a single observation", {5}, {}, 1, 5, 0},
  };
  for (const VarianceCase& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_DOUBLE_EQ(
        variance_value(column_of(c.values), weights_of(c.weights), c.total_weight, c.s1, 0.0),
        c.expected);
  }
}

}  // namespace
}  // namespace olvaren
