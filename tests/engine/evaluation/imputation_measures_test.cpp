#include "engine/evaluation/imputation_measures.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "engine/common/allocation_faults.h"
#include "engine/evaluation/distribution_distance.h"
#include "engine/numeric/ranking.h"

namespace olvaren {
namespace {

constexpr int kW = 10, kD = 11, kEps = 12, kDgen = 13, kSlope = 14, kTValue = 15, kFitMse = 16,
              kRSquared = 17, kDL1 = 18, kDL2 = 19, kDLinf = 20, kKs = 21, kKs1 = 22, kKs2 = 23,
              kM1 = 24, kM2 = 25, kMse = 26;

bool missing(double value) { return std::isnan(value); }

// The accumulators of the cell walk for the given pairs, all taken from
// perturbed-and-edited cells: WI is the pairs' weight.
ImputationAccumulators sums_of(const std::vector<ImputedPair>& pairs) {
  ImputationAccumulators sums;
  for (const ImputedPair& p : pairs) {
    const double a = std::abs(p.final_value - p.true_value);
    sums.n_pairs += 1;
    sums.w_pairs_both += p.weight;
    sums.imp_abs_sum += p.weight * a;
    sums.imp_sq_sum += p.weight * a * a;
    sums.imp_max = std::max(sums.imp_max, p.weight * a);
    sums.imp_m1_sum += p.weight * (p.true_value - p.final_value);
    sums.imp_m2_sum += p.weight * (p.true_value * p.true_value - p.final_value * p.final_value);
  }
  return sums;
}

ImputationRows continuous_rows(const std::vector<ImputedPair>& pairs,
                               const ImputationAccumulators& sums, const RunWeights& weights = {}) {
  ImputationWorkspace workspace;
  EXPECT_TRUE(workspace.reserve(pairs.size(), 0));
  ImputationRows rows;
  EXPECT_TRUE(
      continuous_imputation_rows(pairs.data(), pairs.size(), sums, weights, workspace, rows));
  return rows;
}

void expect_missing(const ImputationRows& rows, std::initializer_list<int> numbers) {
  for (const int number : numbers) EXPECT_TRUE(missing(rows.row(number))) << "row " << number;
}

TEST(ContinuousImputationRows, SinglePairGivesOnlyTheDistancesAndMse) {
  const std::vector<ImputedPair> pairs = {{10, 12, 1}};
  ImputationAccumulators sums = sums_of(pairs);
  // Running moments of the final data, W = 4, W2 = 4.
  sums.final_q = 8;
  sums.final_mean = 3;
  sums.final_mean_w2 = 2;
  sums.true_mean = 1.5;
  sums.w_true_final = 3;
  const ImputationRows rows = continuous_rows(pairs, sums, {4, 4, 0});
  EXPECT_DOUBLE_EQ(rows.row(kDL1), 2);
  EXPECT_DOUBLE_EQ(rows.row(kDL2), 2);
  EXPECT_DOUBLE_EQ(rows.row(kDLinf), 2);
  // (8 + (3 - 2)^2 * 4) / 4 / 3 + (3 - 1.5)^2
  EXPECT_DOUBLE_EQ(rows.row(kMse), 3.25);
  expect_missing(
      rows, {kW, kD, kEps, kDgen, kSlope, kTValue, kFitMse, kRSquared, kKs, kKs1, kKs2, kM1, kM2});
}

TEST(ContinuousImputationRows, FinalEqualToTrueEverywhere) {
  const std::vector<ImputedPair> pairs = {{3, 3, 1}, {1, 1, 1}, {2, 2, 1}};
  const ImputationRows rows = continuous_rows(pairs, sums_of(pairs));
  for (const int number : {kKs, kKs1, kKs2, kM1, kM2, kDL1, kDL2, kDLinf}) {
    EXPECT_EQ(rows.row(number), 0.0) << "row " << number;
  }
  // The fit leaves no residual, so it has no scale and stores nothing.
  expect_missing(rows, {kSlope, kTValue, kFitMse, kRSquared, kMse});
}

TEST(ContinuousImputationRows, DistributionDistanceOfTheWorkedExample) {
  const std::vector<ImputedPair> pairs = {{1, 1, 1}, {3, 2, 1}};
  const ImputationRows rows = continuous_rows(pairs, sums_of(pairs));
  EXPECT_DOUBLE_EQ(rows.row(kKs), 0.5);
  EXPECT_EQ(rows.row(kKs1), 0.0);
  EXPECT_EQ(rows.row(kKs2), 0.0);
  EXPECT_DOUBLE_EQ(rows.row(kM1), 0.5);  // |(1 - 1) + (3 - 2)| / 2
  EXPECT_DOUBLE_EQ(rows.row(kM2), 2.5);  // |(1 - 1) + (9 - 4)| / 2
}

// Each list is sorted with its own weights: final values 2 (w 1), 4 (w 3) and
// true values 1 (w 3), 3 (w 1), WI = 4. By hand: K-S 0.75, S_1 = 1.25,
// S_2 = 0.8125, R = 3.
TEST(ContinuousImputationRows, WeightedPairsAreSortedWithTheirWeights) {
  const std::vector<ImputedPair> pairs = {{1, 4, 3}, {3, 2, 1}};
  const ImputationRows rows = continuous_rows(pairs, sums_of(pairs));
  EXPECT_DOUBLE_EQ(rows.row(kKs), 0.75);
  EXPECT_DOUBLE_EQ(rows.row(kKs1), 1.25 / 3);
  EXPECT_DOUBLE_EQ(rows.row(kKs2), 0.8125 / 3);
  EXPECT_DOUBLE_EQ(rows.row(kDL1), 10.0 / 4);  // (3 * 3 + 1 * 1) / 4
  EXPECT_DOUBLE_EQ(rows.row(kDL2), std::sqrt(28.0 / 4));
  EXPECT_DOUBLE_EQ(rows.row(kDLinf), 2 * 9.0 / 4);  // n_p * largest w * |f - t| / WI
  EXPECT_DOUBLE_EQ(rows.row(kM1), 8.0 / 4);         // |3 * (1 - 4) + 1 * (3 - 2)| / 4
}

// Both lists out of order, each in its own way: finals 1 (w 2), 2 (w 4), 3 (w 1)
// and trues 1 (w 4), 2 (w 1), 3 (w 2) tie at every value. By hand, WI = 7:
// distances 2/7 and 1/7 over gaps of 1, then 0; R = 2.
TEST(ContinuousImputationRows, TiedListsSortedWithTheirOwnWeights) {
  const std::vector<ImputedPair> pairs = {{2, 3, 1}, {3, 1, 2}, {1, 2, 4}};
  const ImputationRows rows = continuous_rows(pairs, sums_of(pairs));
  EXPECT_DOUBLE_EQ(rows.row(kKs), 2.0 / 7);
  EXPECT_DOUBLE_EQ(rows.row(kKs1), 3.0 / 7 / 2);
  EXPECT_DOUBLE_EQ(rows.row(kKs2), 5.0 / 49 / 2);
}

// True values fitted on the final values with the pair weights. Every scaled
// residual of the first fit is below 2, so the second fit repeats it: the slope
// is the weighted least-squares one and the scale that of its residuals
// (worked out apart from the engine).
TEST(ContinuousImputationRows, RobustFitOfTrueOnFinalValues) {
  const std::vector<ImputedPair> pairs = {
      {1.1, 1, 1}, {1.9, 2, 2}, {3.1, 3, 1}, {3.9, 4, 2}, {5.0, 5, 1}};
  const ImputationRows rows = continuous_rows(pairs, sums_of(pairs));
  EXPECT_NEAR(rows.row(kSlope), 0.9893333333333334, 1e-14);
  EXPECT_NEAR(rows.row(kTValue), -0.7920342484911, 1e-12);
  EXPECT_NEAR(rows.row(kFitMse), 0.012866666666666698, 1e-14);
  EXPECT_NEAR(rows.row(kRSquared), 0.9956280134019778, 1e-14);
}

TEST(ContinuousImputationRows, UndefinedSquaredCorrelationIsMissing) {
  const std::vector<ImputedPair> pairs = {{2, 1, 1}, {2, 2, 1}, {2, 3, 1}, {2, 5, 1}};
  const ImputationRows rows = continuous_rows(pairs, sums_of(pairs));
  EXPECT_FALSE(missing(rows.row(kSlope)));
  EXPECT_FALSE(missing(rows.row(kTValue)));
  EXPECT_TRUE(missing(rows.row(kRSquared)));
}

// A zero weight of the imputed cells gives divisions by zero: written as missing.
TEST(ContinuousImputationRows, NonFiniteMeasuresAreMissing) {
  const std::vector<ImputedPair> pairs = {{1, 2, 0}, {3, 5, 0}};
  ImputationAccumulators sums = sums_of(pairs);
  sums.imp_m1_sum = 3;
  sums.w_true_final = 1;  // with W = 0
  const ImputationRows rows = continuous_rows(pairs, sums);
  expect_missing(rows, {kDL1, kDL2, kDLinf, kM1, kM2, kKs, kKs1, kKs2, kMse});
}

// Codes 1 .. k and a change table of k x k.
struct Categorical {
  explicit Categorical(std::int32_t k, std::int32_t type = 3)
      : codes(static_cast<std::size_t>(k)), table(static_cast<std::size_t>(k * k), 0.0) {
    for (std::int32_t i = 0; i < k; ++i) codes[static_cast<std::size_t>(i)] = i + 1;
    variable = {type, k, codes.data(), table.data()};
  }
  void set(std::int32_t a, std::int32_t b, double count) {
    table[static_cast<std::size_t>(a * variable.num_cats + b)] = count;
  }
  ImputationRows rows(const ImputationAccumulators& sums, std::int32_t rbound,
                      std::int32_t reserved_categories = -1) {
    ImputationWorkspace workspace;
    EXPECT_TRUE(
        workspace.reserve(1, reserved_categories < 0 ? variable.num_cats : reserved_categories));
    ImputationRows result;
    categorical_imputation_rows(variable, sums, {1, 1, rbound}, workspace, result);
    return result;
  }
  std::vector<std::int32_t> codes;
  std::vector<double> table;
  CategoricalVariable variable;
};

ImputationAccumulators categorical_sums(std::int32_t n_pairs, std::int32_t exact,
                                        double cat_dist_sum) {
  ImputationAccumulators sums;
  sums.n_pairs = n_pairs;
  sums.exact_matches = exact;
  sums.cat_dist_sum = cat_dist_sum;
  return sums;
}

TEST(CategoricalImputationRows, AllPairsMatchingExactly) {
  Categorical nominal(3);
  const ImputationRows rows = nominal.rows(categorical_sums(4, 4, 0), 1);
  EXPECT_EQ(rows.row(kW), 0.0);
  EXPECT_EQ(rows.row(kD), 0.0);
  EXPECT_EQ(rows.row(kEps), 0.0);
  expect_missing(rows, {kDgen, kSlope, kDL1, kKs, kM1, kMse});
}

TEST(CategoricalImputationRows, DistancesOfTheCategories) {
  struct Case {
    std::int32_t type, n_pairs, exact;
    double cat_dist_sum;
    std::int32_t rbound;
    double d, eps, dgen;  // NaN: missing
  };
  const double none = std::nan("");
  const std::vector<Case> cases = {
      // Codes 1 .. 5, three of them at or above 3: Dgen = 0.5 + (4 / 2 - 6) / 20.
      {2, 10, 6, 4, 3, 0.4, 0, 0.3},
      {2, 100, 16, 30, 1, 0.84, 0.84 - 8.0 / 100, 0.5 + (30.0 / 4 - 16) / 200},
      {2, 10, 6, 4, 5, 0.4, 0, none},  // one code at or above the bound
      {3, 10, 6, 4, 1, 0.4, 0, none},  // nominal
      {3, 0, 0, 0, 1, none, none, none},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.n_pairs * 100 + c.rbound);
    Categorical variable(5, c.type);
    const ImputationRows rows =
        variable.rows(categorical_sums(c.n_pairs, c.exact, c.cat_dist_sum), c.rbound);
    const std::pair<int, double> expectations[] = {{kD, c.d}, {kEps, c.eps}, {kDgen, c.dgen}};
    for (const auto& [number, expected] : expectations) {
      if (std::isnan(expected)) {
        EXPECT_TRUE(missing(rows.row(number))) << "row " << number;
      } else {
        EXPECT_NEAR(rows.row(number), expected, 1e-15) << "row " << number;
      }
    }
    if (c.n_pairs == 0) {
      EXPECT_TRUE(missing(rows.row(kW)));
    }
  }
}

// 300 codes, of which position 5 exchanged with the last, the reference:
// W = (1 - 5)^2 / (1 + 5).
TEST(CategoricalImputationRows, StuartMaxwellOfANominalVariableWith300Codes) {
  Categorical nominal(300);
  nominal.set(5, 299, 5);
  nominal.set(299, 5, 1);
  const ImputationRows rows = nominal.rows(categorical_sums(6, 0, 0), 1);
  EXPECT_NEAR(rows.row(kW), 16.0 / 6.0, 1e-14);
  EXPECT_DOUBLE_EQ(rows.row(kD), 1.0);
}

TEST(CategoricalImputationRows, SingularTableLeavesWMissing) {
  Categorical nominal(4);  // no category changes with the reference, the last one
  nominal.set(0, 1, 1);
  nominal.set(2, 1, 2);
  const ImputationRows rows = nominal.rows(categorical_sums(3, 0, 0), 1);
  EXPECT_TRUE(missing(rows.row(kW)));
  EXPECT_DOUBLE_EQ(rows.row(kD), 1.0);
}

// A workspace reserved for fewer categories than the variable has cannot hold
// its table: W stays missing, the other rows are still computed.
TEST(CategoricalImputationRows, WorkspaceTooSmallLeavesWMissing) {
  Categorical nominal(4);
  nominal.set(0, 3, 2);
  const ImputationRows rows = nominal.rows(categorical_sums(2, 0, 0), 1, 3);
  EXPECT_TRUE(missing(rows.row(kW)));
  EXPECT_DOUBLE_EQ(rows.row(kD), 1.0);
}

// The K-S rows from lists sorted by rank_values and rearrange_by_rank.
std::vector<double> ks_rows_by_merge_sort(const std::vector<ImputedPair>& pairs, double wi) {
  const auto n = static_cast<std::int32_t>(pairs.size());
  std::vector<double> finals, final_weights, trues, true_weights;
  for (const ImputedPair& p : pairs) {
    finals.push_back(p.final_value);
    trues.push_back(p.true_value);
    final_weights.push_back(p.weight);
    true_weights.push_back(p.weight);
  }
  std::vector<std::int32_t> ranks(pairs.size());
  for (auto [values, weights] :
       {std::pair{&finals, &final_weights}, std::pair{&trues, &true_weights}}) {
    rank_values(values->data(), n, 0, 1, ranks.data());
    rearrange_by_rank(values->data(), n, 0, 1, ranks.data());
    rearrange_by_rank(weights->data(), n, 0, 1, ranks.data());
  }
  const DistributionDistance d = distribution_distance(
      finals.data(), final_weights.data(), trues.data(), true_weights.data(), pairs.size(), wi);
  const double nan = std::nan("");
  std::vector<double> rows = {d.largest, d.range > 0.0 ? std::abs(d.area) / d.range : nan,
                              d.range > 0.0 ? d.squared_area / d.range : nan};
  for (double& row : rows) {
    if (!std::isfinite(row)) row = nan;
  }
  return rows;
}

// Ties carry their weights in recorded order, so the sums of the steps depend on
// that order: the radix order must keep it exactly as the merge sort does.
TEST(ContinuousImputationRows, DistributionRowsAsWithTheMergeSort) {
  std::mt19937_64 random(31);
  for (int trial = 0; trial < 200; ++trial) {
    SCOPED_TRACE(trial);
    const std::size_t n = 2 + random() % 300;
    std::vector<ImputedPair> pairs;
    for (std::size_t j = 0; j < n; ++j) {
      const std::uint64_t draw = random();
      double true_value = static_cast<double>(draw % (trial % 2 == 0 ? 7 : 100000)) / 4.0 - 2.0;
      if (trial % 5 == 0 && draw % 3 == 0) true_value = draw % 2 == 0 ? 0.0 : -0.0;
      const double final_value = draw % 4 == 0 ? -true_value : true_value + 0.25;
      pairs.push_back({true_value, final_value, 0.1 * static_cast<double>(1 + random() % 9)});
    }
    const ImputationAccumulators sums = sums_of(pairs);
    const ImputationRows rows = continuous_rows(pairs, sums);
    const std::vector<double> expected =
        ks_rows_by_merge_sort(pairs, sums.w_pairs_both + sums.w_edited_correct);
    for (int k = 0; k < 3; ++k) {
      const double got = rows.row(kKs + k);
      if (missing(expected[static_cast<std::size_t>(k)])) {
        EXPECT_TRUE(missing(got)) << "row " << kKs + k;
      } else {
        EXPECT_EQ(std::bit_cast<std::uint64_t>(got),
                  std::bit_cast<std::uint64_t>(expected[static_cast<std::size_t>(k)]))
            << "row " << kKs + k;
      }
    }
  }
}

#if defined(OLVAREN_ALLOCATION_FAULTS)
TEST(ImputationWorkspace, EveryAllocationFailureIsReported) {
  fail_allocation_at(0);
  ImputationWorkspace probe;
  ASSERT_TRUE(probe.reserve(10, 5));
  const long allocations = allocations_counted();
  for (long k = 1; k <= allocations; ++k) {
    ImputationWorkspace workspace;
    fail_allocation_at(k);
    EXPECT_FALSE(workspace.reserve(10, 5)) << "allocation " << k;
    EXPECT_EQ(workspace.arrays(), nullptr);
  }
  fail_allocation_at(0);
}

// The robust fit allocates its residuals (and orders them only where selection
// cannot scale them): a failure of any of them is reported, not taken for a fit
// that did not succeed.
TEST(ContinuousImputationRows, FailedAllocationInTheFitIsReported) {
  const std::vector<ImputedPair> pairs = {
      {1.1, 1, 1}, {1.9, 2, 2}, {3.1, 3, 1}, {3.9, 4, 2}, {5.0, 5, 1}};
  const ImputationAccumulators sums = sums_of(pairs);
  ImputationWorkspace workspace;
  ASSERT_TRUE(workspace.reserve(pairs.size(), 0));
  ImputationRows rows;
  fail_allocation_at(0);
  ASSERT_TRUE(continuous_imputation_rows(pairs.data(), pairs.size(), sums, {}, workspace, rows));
  const long allocations = allocations_counted();
  ASSERT_GT(allocations, 0);
  for (long k = 1; k <= allocations; ++k) {
    fail_allocation_at(k);
    EXPECT_FALSE(continuous_imputation_rows(pairs.data(), pairs.size(), sums, {}, workspace, rows))
        << "allocation " << k;
  }
  fail_allocation_at(0);
}
#endif

}  // namespace
}  // namespace olvaren
