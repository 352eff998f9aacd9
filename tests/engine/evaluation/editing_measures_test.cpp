#include "engine/evaluation/editing_measures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace olvaren {
namespace {

// The jackknife variance written out the long way: leave each entry out, take the
// weighted total of the others scaled up by the weight left out, and sum the squared
// distances to the full total.
double naive_jackknife(const std::vector<MissedEntry>& entries) {
  const double h = static_cast<double>(entries.size());
  if (entries.size() < 2) return 0.0;
  double total = 0.0;
  double weight = 0.0;
  for (const MissedEntry& e : entries) {
    total += e.weight * e.difference;
    weight += e.weight;
  }
  double squares = 0.0;
  for (std::size_t j = 0; j < entries.size(); ++j) {
    double others = 0.0;
    double other_weight = 0.0;
    for (std::size_t l = 0; l < entries.size(); ++l) {
      if (l == j) continue;
      others += entries[l].weight * entries[l].difference;
      other_weight += entries[l].weight;
    }
    const double estimate = others * weight / other_weight;
    squares += (total - estimate) * (total - estimate);
  }
  return (h - 1.0) / h * squares;
}

TEST(EditingMeasures, JackknifeVarianceMatchesTheLongWay) {
  const std::vector<MissedEntry> x = {
      {1, 6.0, 2.0}, {1, 4.0, 4.0}, {1, -3.5, 1.5}, {1, 10.0, 0.25}};
  const std::vector<MissedEntry> y = {{2, 1.0, 3.0}};
  GrowingArray<MissedEntry> list;
  for (const MissedEntry& e : x) ASSERT_TRUE(list.push_back(e));
  for (const MissedEntry& e : y) ASSERT_TRUE(list.push_back(e));
  WorkArray<double> variances;
  ASSERT_TRUE(jackknife_variances(list, 3, variances));
  EXPECT_NEAR(variances[1], naive_jackknife(x), 1e-9 * naive_jackknife(x));
  EXPECT_EQ(variances[2], 0.0);  // one entry
  EXPECT_EQ(variances[0], 0.0);
}

TEST(EditingMeasures, JackknifeVarianceLeftOnlyByRoundingIsZero) {
  // MissedEntry is (variable, difference, weight).
  const std::vector<MissedEntry> list_entries = {
      // Nominal, every missed error changed category: rounding leaves 1.6e-30.
      {1, 1.0, 1.7},
      {1, 1.0, 2.3},
      {1, 1.0, 0.9},
      // The same with the weights in another order.
      {2, 1.0, 1.1},
      {2, 1.0, 2.2},
      {2, 1.0, 3.3},
      // Errors that differ by 1e-9 of their size: a spread, not rounding.
      {3, 1.0, 1.0},
      {3, 1.0 + 1e-9, 1.0},
      {3, 1.0, 1.0},
      // Equal errors of unit weight: exactly 0.
      {4, 5.0, 1.0},
      {4, 5.0, 1.0}};
  GrowingArray<MissedEntry> list;
  for (const MissedEntry& e : list_entries) ASSERT_TRUE(list.push_back(e));
  WorkArray<double> variances;
  ASSERT_TRUE(jackknife_variances(list, 5, variances));
  EXPECT_EQ(variances[1], 0.0);
  EXPECT_EQ(variances[2], 0.0);
  const std::vector<MissedEntry> spread(list_entries.begin() + 6, list_entries.begin() + 9);
  EXPECT_GT(variances[3], 0.0);
  EXPECT_NEAR(variances[3], naive_jackknife(spread), 1e-6 * naive_jackknife(spread));
  EXPECT_EQ(variances[4], 0.0);
}

ResultsTable table_for(std::int32_t num_vars) {
  ResultsTable table;
  EXPECT_TRUE(table.allocate(row_layout(false, true), num_vars));
  return table;
}

TEST(EditingMeasures, AnUntouchedVariableHasNoErrors) {
  VariableInfo info;
  info.type = 1;
  info.s1 = 50.0;
  info.s2 = 900.0;
  info.iqr = 4.0;
  VariableTotals totals;
  totals.n_untouched = 4;
  totals.w_untouched = 8.0;
  ResultsTable table = table_for(2);
  editing_rows(info, totals, 0.0, 10.0, 1, table);
  EXPECT_EQ(table.at(0, 1), 0.0);            // alpha
  EXPECT_EQ(table.at(1, 1), 0.0);            // beta
  EXPECT_EQ(table.at(2, 1), 0.0);            // delta
  EXPECT_EQ(table.at(3, 1), 0.0);            // RAE
  EXPECT_EQ(table.at(4, 1), 0.0);            // RRASE
  EXPECT_TRUE(std::isnan(table.at(5, 1)));   // RER: no missed error
  EXPECT_TRUE(std::isnan(table.at(6, 1)));   // Dcat: continuous
  EXPECT_TRUE(std::isnan(table.at(7, 1)));   // tj: V = 0
  EXPECT_NEAR(table.at(8, 1), 0.25, 1e-15);  // |10 / 8 - 1|
  EXPECT_NEAR(table.at(9, 1), 0.25, 1e-15);
}

TEST(EditingMeasures, GuardsEachMeasureByItsCondition) {
  VariableInfo info;
  info.type = 1;
  info.s1 = 0.0;
  info.s2 = 100.0;
  info.iqr = 2.0;
  VariableTotals totals;
  totals.n_missed = 1;
  totals.w_missed = 1.0;
  totals.n_untouched = 1;
  totals.w_untouched = 1.0;
  totals.err_sum = 3.0;
  totals.err_sq_sum = 9.0;
  totals.err_min = 3.0;
  totals.err_max = 3.0;
  totals.keep_s2_adj = 20.0;
  ResultsTable table = table_for(2);
  editing_rows(info, totals, 0.0, 2.0, 1, table);
  EXPECT_EQ(table.at(0, 1), 1.0);
  EXPECT_TRUE(std::isnan(table.at(3, 1)));  // S1 = 0
  EXPECT_TRUE(std::isnan(table.at(4, 1)));
  EXPECT_TRUE(std::isnan(table.at(8, 1)));
  EXPECT_EQ(table.at(5, 1), 0.0);  // one missed value: RER 0
  EXPECT_NEAR(table.at(9, 1), 0.2, 1e-15);

  // A nominal variable whose missed perturbations kept their category: Dcat 0;
  // tj of a categorical variable uses the category distance.
  VariableInfo nominal;
  nominal.type = 3;
  nominal.ncat = 3;
  VariableTotals kept;
  kept.n_missed = 2;
  kept.n_untouched = 2;
  ResultsTable categorical = table_for(2);
  editing_rows(nominal, kept, 4.0, 4.0, 1, categorical);
  EXPECT_EQ(categorical.at(6, 1), 0.0);
  EXPECT_EQ(categorical.at(7, 1), 0.0);
  EXPECT_TRUE(std::isnan(categorical.at(3, 1)));
}

TEST(EditingMeasures, RecordRowsOfTenRecords) {
  RunTotals run;
  run.rec_missed = 2;
  run.rec_false = 1;
  run.rec_ok = 7;
  run.prob_score = 6.0;
  run.n_bad_code_final = 1;
  run.n_bad_code_perturbed = 2;
  run.n_unimputed = 3;
  run.n_bad_code_true = 4;
  ResultsTable table = table_for(3);
  record_rows(run, 10, 3, table);
  const RowLayout& rows = table.layout();
  EXPECT_EQ(table.at(rows.g_row, 1), 0.1);
  EXPECT_EQ(table.at(rows.a_row, 1), 1.0);
  EXPECT_EQ(table.at(rows.b_row, 1), 0.125);
  EXPECT_EQ(table.at(rows.c_row, 1), 0.3);
  EXPECT_TRUE(std::isnan(table.at(rows.a_row, 2)));
  for (std::int32_t column = 1; column <= 4; ++column) {
    EXPECT_EQ(table.at(rows.vals_row, column), static_cast<double>(column));
  }
}

}  // namespace
}  // namespace olvaren
