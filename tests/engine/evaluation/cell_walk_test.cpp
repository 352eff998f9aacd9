#include "engine/evaluation/cell_walk.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "engine/common/values.h"
#include "tests/support/temp_dir.h"

namespace olvaren {
namespace {

using testing::TempDir;

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// A summary statistics file of num_obs unit-weight records: an identifier, then
// the variables given by their ncat (0 continuous with S1 = 100, S2 = 1000,
// M = 10, Q = 0; else categorical of the given type with codes 1 ... ncat).
std::string summary_text(int num_obs, const std::vector<std::pair<int, int>>& types_and_ncat) {
  std::string text = "//Summary Statistics \n//Number of Observations \n " + std::to_string(num_obs) +
                     " \n//Number of Variables  \n " + std::to_string(types_and_ncat.size() + 1) +
                     " \n//Sum of weights \n " + std::to_string(num_obs) + ".000000 \n";
  text += "//Variable <var>id<\\var> \n//Variable type \n1 \n//IQR \n 1.000000 \n//Sums \n"
          " 1.000000 1.000000 1.000000 0.000000 \n//Var \n 0.000000 \n";
  for (const auto& [type, ncat] : types_and_ncat) {
    text += "//Variable <var>v<\\var> \n//Variable type \n" + std::to_string(type) + " \n";
    if (type == 1) {
      text += "//IQR \n 2.000000 \n//Sums \n 100.000000 1000.000000 10.000000 0.000000 \n";
    } else {
      text += "//Number of Categories \n" + std::to_string(ncat) + " \n";
      for (int k = 1; k <= ncat; ++k) text += std::to_string(k) + " ";
      text += " \n";
    }
    text += "//Var \n 1.000000 \n";
  }
  return text + "//End of Summary Statistics \n//Use weights \n 0 \n//Weights \n";
}

// A differences file of the given lines (record, variable, first, second as text).
std::string diff_text(const std::vector<std::string>& lines) {
  std::string text = "<Number of Edits>\n " + std::to_string(lines.size()) + "              \n<Start of Edits>\n";
  for (const std::string& line : lines) text += " " + line + " \n";
  return text + "<End of Edits>";
}

class Walk {
 public:
  Walk(const std::string& summary, const std::string& pert, const std::string& imp, bool imputed,
       double bound = 0.0) {
    sum_file_.reset(std::fopen(dir_.write("sst.txt", summary).c_str(), "rb"));
    pert_file_.reset(std::fopen(dir_.write("pert.txt", pert).c_str(), "rb"));
    imp_file_.reset(std::fopen(dir_.write("imp.txt", imp).c_str(), "rb"));
    pert_source_ = std::make_unique<TextCursor>(pert_file_.get());
    imp_source_ = std::make_unique<TextCursor>(imp_file_.get());
    TextCursor sum_source(sum_file_.get());
    EXPECT_EQ(read_summary(sum_source, summary_), kSuccess);
    set_unit_weights(summary_.num_obs, weights_);
    walk.summary = &summary_;
    walk.weights = &weights_;
    walk.bound = bound;
    walk.rbound = round_half_up_to_int32(bound);
    walk.imputed = imputed;
    EXPECT_EQ(prepare_cell_walk(walk), kSuccess);
    std::int64_t pert_count = 0;
    std::int64_t imp_count = 0;
    EXPECT_EQ(read_diff_header(*pert_source_, 1, pert_count, 7), kSuccess);
    EXPECT_EQ(read_diff_header(*imp_source_, 2, imp_count, 8), kSuccess);
    perturbed_ = std::make_unique<DiffStream>(*pert_source_, 1, pert_count, summary_.num_obs,
                                              summary_.num_vars, true, 7);
    edited_ = std::make_unique<DiffStream>(*imp_source_, 2, imp_count, summary_.num_obs,
                                           summary_.num_vars, true, 8);
    EXPECT_EQ(perturbed_->start(), kSuccess);
    EXPECT_EQ(edited_->start(), kSuccess);
    outcome = walk_cells(walk, *perturbed_, *edited_);
  }

  const VariableTotals& variable(int number) const {
    return walk.variables[static_cast<std::size_t>(number - 1)];
  }

  CellWalk walk;
  ErrorPair outcome;

 private:
  TempDir dir_;
  File sum_file_;
  File pert_file_;
  File imp_file_;
  SummaryStatistics summary_;
  WeightTable weights_;
  std::unique_ptr<TextCursor> pert_source_;
  std::unique_ptr<TextCursor> imp_source_;
  std::unique_ptr<DiffStream> perturbed_;
  std::unique_ptr<DiffStream> edited_;
};

TEST(CellWalk, ClassifiesTheCellsOfRecordThree) {
  // Record 3 of four continuous variables after the identifier.
  const Walk run(summary_text(4, {{1, 0}, {1, 0}, {1, 0}, {1, 0}}), diff_text({"3 2 10 50"}),
                 diff_text({"3 2 50 12", "3 4 7 9"}), true);
  ASSERT_EQ(run.outcome, kSuccess);
  EXPECT_EQ(run.variable(2).n_edited_error, 1);  // perturbed and edited
  EXPECT_EQ(run.variable(4).n_edited_correct, 1);  // edited only
  EXPECT_EQ(run.variable(2).n_untouched, 3);
  EXPECT_EQ(run.variable(3).n_untouched, 4);
  EXPECT_EQ(run.variable(4).n_untouched, 3);
  EXPECT_EQ(run.variable(5).n_untouched, 4);
  ASSERT_EQ(run.walk.pair_list.size(), 2u);
  EXPECT_EQ(run.walk.pair_list[0].true_value, 10.0);
  EXPECT_EQ(run.walk.pair_list[0].final_value, 12.0);
  EXPECT_EQ(run.walk.pair_list[1].true_value, 7.0);
  EXPECT_EQ(run.walk.pair_list[1].final_value, 9.0);
  EXPECT_EQ(run.walk.pair_variables[0], 1);
  EXPECT_EQ(run.walk.pair_variables[1], 3);
  EXPECT_EQ(run.walk.run.rec_treated, 1);
  EXPECT_EQ(run.walk.run.rec_ok, 3);
  EXPECT_EQ(run.variable(2).imputation.w_pairs_both, 1.0);
  EXPECT_EQ(run.variable(4).imputation.w_edited_correct, 1.0);
  EXPECT_EQ(run.walk.run.n_out_of_step, 0);
}

TEST(CellWalk, AccumulatesEachCellClass) {
  // x continuous, o ordinal (codes 1 2 3), c nominal (codes 1 2 3).
  const Walk run(summary_text(3, {{1, 0}, {2, 3}, {3, 3}}),
                 diff_text({"1 2 10 13", "1 3 1 3", "1 4 1 2", "2 2 5 .", "3 3 2 2.4"}),
                 diff_text({"2 2 . 6", "2 4 3 1", "3 2 4 8"}), true);
  ASSERT_EQ(run.outcome, kSuccess);
  const VariableTotals& x = run.variable(2);
  const VariableTotals& o = run.variable(3);
  const VariableTotals& c = run.variable(4);
  // Record 1: three perturbed-only cells.
  EXPECT_EQ(x.n_missed, 1);
  EXPECT_EQ(x.err_sum, 3.0);
  EXPECT_EQ(x.err_sq_sum, 9.0);
  EXPECT_EQ(x.keep_s1_adj, 3.0 - 5.0 - 4.0);   // +(13 - 10), then -5 (record 2), -4 (record 3)
  EXPECT_EQ(o.n_missed, 2);
  EXPECT_EQ(o.err_cat_sum, 2.0);  // positions 0 and 2; record 3's 2.4 rounds to code 2
  EXPECT_EQ(c.n_missed, 1);
  EXPECT_EQ(c.err_cat_sum, 1.0);
  // Record 2: x perturbed to missing and imputed 6; c edited only from 3 to 1.
  EXPECT_EQ(x.n_edited_error, 0);
  EXPECT_EQ(x.imputation.n_pairs, 2);
  EXPECT_EQ(c.n_edited_correct, 1);
  EXPECT_EQ(c.imputation.n_pairs, 1);
  EXPECT_EQ(c.imputation.cat_dist_sum, 2.0);
  ASSERT_EQ(run.walk.change_tables.size(), 18u);
  const double* c_table = run.walk.change_tables.data() + run.walk.change_table_offsets[3];
  EXPECT_EQ(c_table[2 * 3 + 0], 1.0);
  // Record 3: x edited only from 4 to 8.
  EXPECT_EQ(x.n_edited_correct, 1);
  EXPECT_EQ(x.imputation.imp_abs_sum, 1.0 + 4.0);
  EXPECT_EQ(x.imputation.imp_max, 4.0);
  EXPECT_EQ(x.imputation.w_true_final, 3.0 - 1.0 - 1.0 - 1.0);
  ASSERT_EQ(run.walk.missed_list.size(), 4u);
  EXPECT_EQ(run.walk.missed_list[0].difference, 3.0);   // x
  EXPECT_EQ(run.walk.missed_list[1].difference, 2.0);   // o, ordinal: b - a
  EXPECT_EQ(run.walk.missed_list[2].difference, 1.0);   // c, nominal: changed
  EXPECT_EQ(run.walk.missed_list[3].difference, 0.0);   // o, 2 -> 2.4 keeps its category
  // Record 1 only missed; record 2's perturbation made a value missing, which
  // leaves the no-error flag set, and c was changed; record 3 both.
  EXPECT_EQ(run.walk.run.rec_missed, 1);
  EXPECT_EQ(run.walk.run.rec_false, 1);
  EXPECT_EQ(run.walk.run.rec_treated, 1);
}

TEST(CellWalk, CountsCellsLeftMissingAndInvalidValues) {
  const Walk run(summary_text(2, {{1, 0}, {3, 3}}), diff_text({"1 2 10 .", "1 3 2 7", "2 2 -5 3"}),
                 diff_text({"2 3 1 9"}), true);
  ASSERT_EQ(run.outcome, kSuccess);
  EXPECT_EQ(run.walk.run.n_unimputed, 1);
  EXPECT_EQ(run.walk.run.n_bad_code_perturbed, 1);
  EXPECT_EQ(run.walk.run.n_bad_code_final, 1);
  // The missing perturbed value leaves the record's no-error flag set, the bad
  // code clears it; the true value -5 lies below the bound and adds nothing.
  EXPECT_EQ(run.variable(2).n_missed, 0);
  EXPECT_EQ(run.variable(3).n_missed, 1);
  EXPECT_EQ(run.walk.run.prob_score, 1.0);
  // Record 2 was changed (edited only, even with an invalid final code).
  EXPECT_EQ(run.walk.run.rec_false, 1);
}

TEST(CellWalk, APerturbationToMissingLeftAloneCountsOnlyAsUnimputed) {
  const Walk imputed(summary_text(2, {{1, 0}}), diff_text({"1 2 10 ."}), diff_text({"9 2 0 0"}), true);
  ASSERT_EQ(imputed.outcome, kSuccess);
  EXPECT_EQ(imputed.walk.run.n_unimputed, 1);
  EXPECT_EQ(imputed.walk.run.rec_ok, 2);  // the no-error flag stays set
  EXPECT_EQ(imputed.variable(2).n_missed, 0);
  EXPECT_EQ(imputed.variable(2).n_untouched, 1);
  EXPECT_EQ(imputed.variable(2).keep_s1_adj, 0.0);
  const Walk not_imputed(summary_text(2, {{1, 0}}), diff_text({"1 2 10 ."}), diff_text({"9 2 0 0"}), false);
  EXPECT_EQ(not_imputed.walk.run.n_unimputed, 0);
}

TEST(CellWalk, FindsCodePositionsFromTheLastCodeDown) {
  std::string summary = summary_text(2, {{2, 4}});
  const std::size_t at = summary.find("1 2 3 4  ");
  summary.replace(at, 9, "1 2 2 3  ");
  const Walk run(summary, diff_text({"1 2 1 2"}), diff_text({"9 9 0 0"}), false);
  ASSERT_EQ(run.outcome, kSuccess);
  // 1 is at position 0 and 2 at position 2 (the later of the two): distance 2.
  EXPECT_EQ(run.variable(2).err_cat_sum, 2.0);
}

TEST(CellWalk, DiscardsIdentifierDifferencesAtWhateverCellTheyMeet) {
  // Record 2's identifier differs in the perturbed file; it becomes current after
  // record 1's x and is discarded at cell (1, y), which is therefore not evaluated.
  const Walk run(summary_text(2, {{1, 0}, {1, 0}}), diff_text({"1 2 1 2", "2 1 7 8"}),
                 diff_text({"2 3 1 2"}), false);
  ASSERT_EQ(run.outcome, kSuccess);
  EXPECT_EQ(run.variable(2).n_missed, 1);
  EXPECT_EQ(run.variable(3).n_untouched, 0);
  EXPECT_EQ(run.variable(3).n_edited_correct, 1);
  EXPECT_EQ(run.variable(2).n_untouched, 1);
  EXPECT_EQ(run.walk.run.n_out_of_step, 0);
}

TEST(CellWalk, AnOutOfStepCellAdvancesWhatTheLastEventAdvanced) {
  // A record number 0 is behind the first cell; before any event nothing advances,
  // so every cell stays out of step until the edit stream's record is met.
  const Walk run(summary_text(2, {{1, 0}}), diff_text({"0 2 1 2"}), diff_text({"2 2 1 5"}), false);
  ASSERT_EQ(run.outcome, kSuccess);
  // Cell (1, x) out of step (state 0); cell (2, x) edited only.
  EXPECT_EQ(run.walk.run.n_out_of_step, 1);
  EXPECT_EQ(run.variable(2).n_edited_correct, 1);
  EXPECT_EQ(run.variable(2).n_untouched, 0);
}

TEST(CellWalk, ARecordNumberFarBelowTheFirstRecordKeepsEveryCellOutOfStep) {
  const Walk run(summary_text(2, {{1, 0}}), diff_text({"-2147483647 2 1 2"}), diff_text({"9 2 0 0"}),
                 false);
  ASSERT_EQ(run.outcome, kSuccess);
  EXPECT_EQ(run.walk.run.n_out_of_step, 2);
  EXPECT_EQ(run.variable(2).n_untouched, 0);
}

TEST(CellWalk, AFinalValueEqualToTheTrueValueLeavesTheMomentsAlone) {
  const Walk run(summary_text(2, {{1, 0}}), diff_text({"1 2 10 50"}), diff_text({"1 2 50 10"}), true);
  ASSERT_EQ(run.outcome, kSuccess);
  const ImputationAccumulators& sums = run.variable(2).imputation;
  EXPECT_EQ(sums.n_pairs, 1);
  EXPECT_EQ(sums.w_true_final, 2.0);
  EXPECT_EQ(sums.final_mean, sums.true_mean);
  EXPECT_EQ(sums.final_mean_w2, 10.0);
  EXPECT_EQ(sums.final_q, 0.0);
}

TEST(CellWalk, ReplacesValuesInTheRunningMoments) {
  // Two unit-weight records, true values 10 and 30 (W = W2 = 2): M = 20, Q = 200.
  std::string summary = summary_text(2, {{1, 0}});
  const std::size_t at = summary.find(" 100.000000 1000.000000 10.000000 0.000000 ");
  summary.replace(at, 44, " 40.000000 1000.000000 20.000000 200.000000 ");
  const Walk run(summary, diff_text({"1 2 10 50"}), diff_text({"1 2 50 20"}), true);
  ASSERT_EQ(run.outcome, kSuccess);
  // The final data 20 and 30: mean 25; the w^2-weighted moments give the same
  // here, and Q becomes 50.
  const ImputationAccumulators& sums = run.variable(2).imputation;
  EXPECT_NEAR(sums.final_mean, 25.0, 1e-12);
  EXPECT_NEAR(sums.final_mean_w2, 25.0, 1e-12);
  EXPECT_NEAR(sums.final_q, 50.0, 1e-12);
  EXPECT_EQ(sums.w_true_final, 1.0);
}

TEST(CellWalk, StopsWhenAStatedRecordCannotBeRead) {
  std::string pert = diff_text({"1 2 1 2"});
  pert.replace(pert.find(" 1              "), 16, " 3              ");
  const Walk run(summary_text(3, {{1, 0}}), pert, diff_text({"3 2 1 2"}), false);
  EXPECT_EQ(run.outcome, (ErrorPair{1, 6}));
}

}  // namespace
}  // namespace olvaren
