#include "engine/evaluation/cell_walk.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "engine/common/records.h"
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
  std::string text = "//Summary Statistics \n//Number of Observations \n " +
                     std::to_string(num_obs) + " \n//Number of Variables  \n " +
                     std::to_string(types_and_ncat.size() + 1) + " \n//Sum of weights \n " +
                     std::to_string(num_obs) + ".000000 \n";
  text +=
      "//Variable <var>id<\\var> \n//Variable type \n1 \n//IQR \n 1.000000 \n//Sums \n"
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

// A differences file of the given lines (record, variable, first, second as text)
// that states count records (by default as many as it holds).
std::string diff_text(const std::vector<std::string>& lines,
                      std::size_t count = std::string::npos) {
  if (count == std::string::npos) count = lines.size();
  std::string text =
      "<Number of Edits>\n " + std::to_string(count) + "              \n<Start of Edits>\n";
  for (const std::string& line : lines) text += " " + line + " \n";
  return text + "<End of Edits>";
}

// What one walk reads: the files' texts, the weights of the records (none: unit
// weights) and the identifier and probabilities files (no identifiers: no
// probabilities).
struct WalkInput {
  std::string summary;
  std::string pert;
  std::string imp;
  bool imputed = false;
  double bound = 0.0;
  std::vector<double> weights;
  std::string ids;
  std::string probs;
};

class Walk {
 public:
  Walk(const std::string& summary, const std::string& pert, const std::string& imp, bool imputed,
       double bound = 0.0)
      : Walk(WalkInput{summary, pert, imp, imputed, bound, {}, {}, {}}, CellVisits::kShortcuts) {}

  Walk(const WalkInput& input, CellVisits visits) {
    sum_file_.reset(std::fopen(dir_.write("sst.txt", input.summary).c_str(), "rb"));
    pert_file_.reset(std::fopen(dir_.write("pert.txt", input.pert).c_str(), "rb"));
    imp_file_.reset(std::fopen(dir_.write("imp.txt", input.imp).c_str(), "rb"));
    pert_source_ = std::make_unique<TextCursor>(pert_file_.get());
    imp_source_ = std::make_unique<TextCursor>(imp_file_.get());
    TextCursor sum_source(sum_file_.get());
    EXPECT_EQ(read_summary(sum_source, summary_), kSuccess);
    if (input.weights.empty()) {
      set_unit_weights(summary_.num_obs, weights_);
    } else {
      weights_.weighted = true;
      for (const double weight : input.weights) {
        EXPECT_TRUE(weights_.weights.push_back(weight));
        weights_.sum += weight;
        weights_.sum_squares += weight * weight;
      }
      summary_.total_weight = weights_.sum;
    }
    if (!input.ids.empty()) {
      id_file_.reset(std::fopen(dir_.write("ids.txt", input.ids).c_str(), "rb"));
      prob_file_.reset(std::fopen(dir_.write("probs.txt", input.probs).c_str(), "rb"));
      id_source_ = std::make_unique<TextCursor>(id_file_.get());
      prob_source_ = std::make_unique<TextCursor>(prob_file_.get());
      probabilities_ = std::make_unique<ProbabilitySource>(*id_source_, *prob_source_, kBlank,
                                                           summary_.num_vars);
      EXPECT_TRUE(probabilities_->allocate());
      walk.probabilities = probabilities_.get();
    }
    walk.summary = &summary_;
    walk.weights = &weights_;
    walk.bound = input.bound;
    walk.rbound = round_half_up_to_int32(input.bound);
    walk.imputed = input.imputed;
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
    outcome = walk_cells(walk, *perturbed_, *edited_, visits);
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
  File id_file_;
  File prob_file_;
  SummaryStatistics summary_;
  WeightTable weights_;
  std::unique_ptr<TextCursor> pert_source_;
  std::unique_ptr<TextCursor> imp_source_;
  std::unique_ptr<TextCursor> id_source_;
  std::unique_ptr<TextCursor> prob_source_;
  std::unique_ptr<ProbabilitySource> probabilities_;
  std::unique_ptr<DiffStream> perturbed_;
  std::unique_ptr<DiffStream> edited_;
};

TEST(CellWalk, ClassifiesTheCellsOfRecordThree) {
  // Record 3 of four continuous variables after the identifier.
  const Walk run(summary_text(4, {{1, 0}, {1, 0}, {1, 0}, {1, 0}}), diff_text({"3 2 10 50"}),
                 diff_text({"3 2 50 12", "3 4 7 9"}), true);
  ASSERT_EQ(run.outcome, kSuccess);
  EXPECT_EQ(run.variable(2).n_edited_error, 1);    // perturbed and edited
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
  EXPECT_EQ(x.keep_s1_adj, 3.0 - 5.0 - 4.0);  // +(13 - 10), then -5 (record 2), -4 (record 3)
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
  EXPECT_EQ(run.walk.missed_list[0].difference, 3.0);  // x
  EXPECT_EQ(run.walk.missed_list[1].difference, 2.0);  // o, ordinal: b - a
  EXPECT_EQ(run.walk.missed_list[2].difference, 1.0);  // c, nominal: changed
  EXPECT_EQ(run.walk.missed_list[3].difference, 0.0);  // o, 2 -> 2.4 keeps its category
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
  const Walk imputed(summary_text(2, {{1, 0}}), diff_text({"1 2 10 ."}), diff_text({"9 2 0 0"}),
                     true);
  ASSERT_EQ(imputed.outcome, kSuccess);
  EXPECT_EQ(imputed.walk.run.n_unimputed, 1);
  EXPECT_EQ(imputed.walk.run.rec_ok, 2);  // the no-error flag stays set
  EXPECT_EQ(imputed.variable(2).n_missed, 0);
  EXPECT_EQ(imputed.variable(2).n_untouched, 1);
  EXPECT_EQ(imputed.variable(2).keep_s1_adj, 0.0);
  const Walk not_imputed(summary_text(2, {{1, 0}}), diff_text({"1 2 10 ."}), diff_text({"9 2 0 0"}),
                         false);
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
  const Walk run(summary_text(2, {{1, 0}}), diff_text({"-2147483647 2 1 2"}),
                 diff_text({"9 2 0 0"}), false);
  ASSERT_EQ(run.outcome, kSuccess);
  EXPECT_EQ(run.walk.run.n_out_of_step, 2);
  EXPECT_EQ(run.variable(2).n_untouched, 0);
}

TEST(CellWalk, AFinalValueEqualToTheTrueValueLeavesTheMomentsAlone) {
  const Walk run(summary_text(2, {{1, 0}}), diff_text({"1 2 10 50"}), diff_text({"1 2 50 10"}),
                 true);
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

// Generated walks: a few records or many that the differences files do not
// reach, the identifier alone or several variables of each kind, sparse or dense
// differences, records out of order, repeated or numbered outside the data,
// identifier differences, missing values, bad codes, weights, probabilities that
// apply, belong to later records or run out, and stated counts that differ from
// the records held.
class WalkGenerator {
 public:
  explicit WalkGenerator(std::uint32_t seed) : random_(seed) {}

  WalkInput next() {
    WalkInput input;
    num_obs_ = chance(0.25) ? between(20, 400) : between(2, 12);
    kinds_.clear();
    const int num_vars = chance(0.2) ? 1 : between(2, 6);
    for (int v = 1; v < num_vars; ++v) {
      const int type = between(1, 3);
      kinds_.push_back({type, type == 1 ? 0 : between(1, 4)});
    }
    input.summary = summary_text(num_obs_, kinds_);
    input.imputed = chance(0.6);
    const double bounds[] = {0.0, 1.0, -1e300, 2.5};
    input.bound = bounds[between(0, 3)];
    if (chance(0.4)) {
      const double weights[] = {1.0, 0.5, 2.0, 3.75, 1e-3};
      for (int k = 0; k < num_obs_; ++k) input.weights.push_back(weights[between(0, 4)]);
    }
    if (chance(0.35)) probabilities(input);
    differences(input);
    return input;
  }

 private:
  int between(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }
  bool chance(double p) { return std::uniform_real_distribution<double>(0.0, 1.0)(random_) < p; }

  // A value of variable v (1-based as in the files; 1 is the identifier, beyond
  // the last an unknown variable): a code, now and then none of the codes, or a
  // number that may lie below the bound; sometimes missing.
  std::string value(int v) {
    if (chance(0.1)) return ".";
    const std::size_t index = static_cast<std::size_t>(v - 2);
    if (v >= 2 && index < kinds_.size() && kinds_[index].second > 0) {
      return std::to_string(between(0, kinds_[index].second + 1));
    }
    const char* decimals[] = {"", ".5", ".25", ".125"};
    return std::to_string(between(-3, 20)) + decimals[between(0, 3)];
  }

  void differences(WalkInput& input) {
    const int num_vars = static_cast<int>(kinds_.size()) + 1;
    const double densities[] = {0.02, 0.15, 0.5, 0.9};
    const double density = densities[between(0, 3)];
    // With many records the differences often stop early, leaving records no one reaches.
    const int last_record = num_obs_ > 12 && chance(0.7) ? between(1, 6) : num_obs_ + 1;
    // Sometimes differences in the identifier alone.
    const int last_variable = chance(num_vars == 1 ? 0.5 : 0.15) ? 1 : num_vars + 1;
    std::vector<std::string> pert;
    std::vector<std::string> imp;
    for (int r = 1; r <= last_record; ++r) {
      for (int v = 1; v <= last_variable; ++v) {
        const std::string cell = std::to_string(r) + " " + std::to_string(v) + " ";
        if (chance(density)) {
          const std::string t = value(v);
          const std::string p = chance(0.1) ? t : value(v);
          pert.push_back(cell + t + " " + p);
          if (chance(0.6)) imp.push_back(cell + p + " " + (chance(0.2) ? t : value(v)));
        } else if (chance(density / 2)) {
          imp.push_back(cell + value(v) + " " + value(v));
        }
      }
    }
    for (int n = between(0, 3); n > 0; --n) {
      out_of_order(pert);
      out_of_order(imp);
    }
    input.pert = diff_text(pert, stated_count(pert.size()));
    input.imp = diff_text(imp, stated_count(imp.size()));
  }

  // Now and then a record repeated, two records swapped, a record numbered below
  // the first record or far beyond the last, or an identifier difference early.
  void out_of_order(std::vector<std::string>& lines) {
    if (lines.empty() || !chance(0.4)) return;
    const std::size_t at = static_cast<std::size_t>(between(0, static_cast<int>(lines.size()) - 1));
    switch (between(0, 4)) {
      case 0:
        lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(at), lines[at]);
        break;
      case 1:
        if (at + 1 < lines.size()) std::swap(lines[at], lines[at + 1]);
        break;
      case 2:
        lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(at),
                     (chance(0.5) ? "0 2 " : "-2147483647 3 ") + value(2) + " " + value(2));
        break;
      case 3:
        lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(at), "2147483647 2 1 2");
        break;
      default:
        // An identifier difference of a later record, ahead of the records before it.
        lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(at),
                     std::to_string(std::stoll(lines[at]) + between(1, 3)) + " 1 1 2");
        break;
    }
  }

  // Mostly the records held; sometimes fewer (the stream ends early) or one more
  // (the walk stops at a record it cannot read).
  std::size_t stated_count(std::size_t held) {
    if (held == 0) return 0;
    if (chance(0.1)) return held - 1;
    if (chance(0.1)) return held + 1;
    return held;
  }

  // Identifiers rising by 0, 1 or 2 from record to record (rarely too few of
  // them), and probabilities lines for some of them, which may run out early.
  void probabilities(WalkInput& input) {
    const int num_vars = static_cast<int>(kinds_.size()) + 1;
    const int num_ids = chance(0.05) ? between(0, num_obs_) : num_obs_;
    int identifier = between(0, 2);
    std::vector<int> identifiers;
    for (int k = 0; k < num_ids; ++k) {
      identifiers.push_back(identifier);
      input.ids += std::to_string(identifier) + " x\n";
      identifier += between(0, 2);
    }
    if (input.ids.empty()) input.ids = "\n";
    const char* values[] = {"0", "0.25", "0.5", "1", "0.125", "."};
    int lines = between(0, num_ids);
    for (std::size_t k = 0; k < identifiers.size() && lines > 0; ++k) {
      if (k > 0 && identifiers[k] == identifiers[k - 1]) continue;
      if (!chance(0.7)) continue;
      --lines;
      input.probs += std::to_string(identifiers[k]);
      for (int v = 1; v < num_vars; ++v) {
        input.probs += std::string(" ") + (chance(0.01) ? "1.5" : values[between(0, 5)]);
      }
      input.probs += "\n";
    }
  }

  std::mt19937 random_;
  int num_obs_ = 0;
  std::vector<std::pair<int, int>> kinds_;
};

// Whether two arrays hold the same bytes. The accumulators hold 8-byte fields
// (and 4-byte ones in pairs), no padding, so their bytes are their values: every
// double is compared bit for bit.
template <typename T>
::testing::AssertionResult same_bytes(const char* what, const T* a, std::size_t a_size, const T* b,
                                      std::size_t b_size) {
  if (a_size != b_size) {
    return ::testing::AssertionFailure() << what << ": " << a_size << " against " << b_size;
  }
  const auto* left = reinterpret_cast<const unsigned char*>(a);
  const auto* right = reinterpret_cast<const unsigned char*>(b);
  for (std::size_t at = 0; at < a_size * sizeof(T); ++at) {
    if (left[at] != right[at]) {
      return ::testing::AssertionFailure()
             << what << ": entry " << at / sizeof(T) << " differs at byte " << at % sizeof(T);
    }
  }
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult same_walk(const Walk& fast, const Walk& plain) {
  if (!(fast.outcome == plain.outcome)) {
    return ::testing::AssertionFailure()
           << "error pairs (" << fast.outcome.code << ", " << fast.outcome.item << ") and ("
           << plain.outcome.code << ", " << plain.outcome.item << ")";
  }
  const CellWalk& a = fast.walk;
  const CellWalk& b = plain.walk;
  ::testing::AssertionResult result = same_bytes(
      "variables", a.variables.data(), a.variables.size(), b.variables.data(), b.variables.size());
  if (result) result = same_bytes("run", &a.run, 1, &b.run, 1);
  if (result) {
    result = same_bytes("pair_list", a.pair_list.data(), a.pair_list.size(), b.pair_list.data(),
                        b.pair_list.size());
  }
  if (result) {
    result = same_bytes("pair_variables", a.pair_variables.data(), a.pair_variables.size(),
                        b.pair_variables.data(), b.pair_variables.size());
  }
  if (result) {
    result = same_bytes("change_tables", a.change_tables.data(), a.change_tables.size(),
                        b.change_tables.data(), b.change_tables.size());
  }
  if (!result) return result;
  if (a.missed_list.size() != b.missed_list.size()) {
    return ::testing::AssertionFailure()
           << "missed_list sizes " << a.missed_list.size() << " and " << b.missed_list.size();
  }
  for (std::size_t j = 0; j < a.missed_list.size(); ++j) {
    const MissedEntry& x = a.missed_list[j];
    const MissedEntry& y = b.missed_list[j];
    if (x.variable != y.variable ||
        std::bit_cast<std::uint64_t>(x.difference) != std::bit_cast<std::uint64_t>(y.difference) ||
        std::bit_cast<std::uint64_t>(x.weight) != std::bit_cast<std::uint64_t>(y.weight)) {
      return ::testing::AssertionFailure() << "missed_list entry " << j;
    }
  }
  return ::testing::AssertionSuccess();
}

TEST(CellWalk, ShortcutsGatherWhatVisitingEveryCellGathers) {
  WalkGenerator generator(20260515);
  for (int n = 0; n < 400; ++n) {
    const WalkInput input = generator.next();
    const Walk fast(input, CellVisits::kShortcuts);
    const Walk plain(input, CellVisits::kEveryCell);
    ASSERT_TRUE(same_walk(fast, plain)) << "case " << n << "\n"
                                        << input.summary << "\n"
                                        << input.pert << "\n"
                                        << input.imp << "\n"
                                        << input.ids << "\n"
                                        << input.probs;
  }
}

}  // namespace
}  // namespace olvaren
