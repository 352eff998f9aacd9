// The walk over every cell of the data in step with the two differences files:
// each cell is classified (untouched, perturbed-and-edited, edited-only,
// perturbed-only, out of step) and added to the accumulators of its variable
// and of the run.
#ifndef OLVAREN_ENGINE_EVALUATION_CELL_WALK_H
#define OLVAREN_ENGINE_EVALUATION_CELL_WALK_H

#include <cstddef>
#include <cstdint>

#include "engine/common/error_pair.h"
#include "engine/common/work_array.h"
#include "engine/evaluation/diff_stream.h"
#include "engine/evaluation/eval_inputs.h"
#include "engine/evaluation/imputation_measures.h"
#include "engine/evaluation/probability_source.h"

namespace olvaren {

// The accumulators of one variable, over its evaluated cells. A cell is valid
// when its values are at or above the valid value lower bound; w is its record's
// weight. The sums the imputation measures take live in `imputation`.
struct VariableTotals {
  // Untouched cells (in neither differences file): count and sum of w.
  std::int64_t n_untouched = 0;
  // Perturbed-only cells with a valid true and perturbed value, the perturbations
  // the method missed: count and sum of w.
  std::int64_t n_missed = 0;
  // Edited-only cells, correct values the method changed, valid or not: count
  // (their sum of w is imputation.w_edited_correct).
  std::int64_t n_edited_correct = 0;
  // Perturbed-and-edited cells whose perturbed value is present: count.
  std::int64_t n_edited_error = 0;
  double w_untouched = 0.0;
  double w_missed = 0.0;
  // Sum of w * d and of w * d * d over the missed cells of a continuous variable,
  // d = perturbed minus true value.
  double err_sum = 0.0;
  double err_sq_sum = 0.0;
  // Smallest and largest d, unweighted; 1e300 and -1e300 while no cell is missed.
  double err_min = 1e300;
  double err_max = -1e300;
  // The missed cells of a categorical variable: sum of w * |a - b| for an ordinal
  // one (a, b the category positions of the true and perturbed value), sum of w
  // over the cells whose category changed for a nominal one.
  double err_cat_sum = 0.0;
  // What S1 = sum of w * x and S2 = sum of w * x * x of the true data gain to
  // become the sums over the values the method left in place: -w * x and
  // -w * x * x for each true value x the method replaced (a valid one of a
  // continuous variable, or any one whose perturbed value is missing), and
  // +w * (p - t) and +w * (p * p - t * t) for each continuous missed cell.
  double keep_s1_adj = 0.0;
  double keep_s2_adj = 0.0;
  ImputationAccumulators imputation;
};

// The run-wide counters, over every evaluated cell.
struct RunTotals {
  // Records by their two flags: neither a changed cell nor a perturbation
  // (rec_ok), missed perturbations but no change (rec_missed), changes but no
  // present perturbed value (rec_false), both (rec_treated). Unweighted counts.
  std::int64_t rec_ok = 0;
  std::int64_t rec_missed = 0;
  std::int64_t rec_false = 0;
  std::int64_t rec_treated = 0;
  // Sum of the probability errors, unweighted: 1 - prob at a cell whose present
  // perturbed value is an error (perturbed-and-edited, missed), prob at an
  // untouched or edited-only cell.
  double prob_score = 0.0;
  // Cells left missing although imputations were supplied.
  std::int64_t n_unimputed = 0;
  // Categorical true, final and perturbed values whose rounded value is none of
  // the variable's codes; the cell adds nothing after that.
  std::int64_t n_bad_code_true = 0;
  std::int64_t n_bad_code_final = 0;
  std::int64_t n_bad_code_perturbed = 0;
  // Cells that a differences record is behind while none is at them.
  std::int64_t n_out_of_step = 0;
};

// A perturbed value the method left in place: its variable, the difference
// (perturbed minus true, or the category distance) and the record's weight.
struct MissedEntry {
  std::int32_t variable = 0;
  double difference = 0.0;
  double weight = 0.0;
};

// What the walk reads and what it gathers.
struct CellWalk {
  // Inputs.
  const SummaryStatistics* summary = nullptr;
  const WeightTable* weights = nullptr;
  double bound = 0.0;
  std::int32_t rbound = 0;
  bool imputed = false;
  ProbabilitySource* probabilities = nullptr;  // null when probabilities are not used
  // Room for imputed pairs taken at the start, so that the long lists of pairs do
  // not grow by copying: at most the records the edit/impute file holds (each
  // record gives at most one pair). 0 lets the lists grow as pairs come.
  std::size_t most_pairs = 0;

  // Accumulators.
  WorkArray<VariableTotals> variables;
  RunTotals run;
  GrowingArray<MissedEntry> missed_list;
  GrowingArray<ImputedPair> pair_list;          // continuous imputed pairs, in recorded order
  GrowingArray<std::int32_t> pair_variables;    // the variable of each entry of pair_list
  WorkArray<double> change_tables;              // every categorical variable's table
  WorkArray<std::size_t> change_table_offsets;  // where variable i's table starts
};

// Allocates and starts the accumulators from the summary statistics and weights.
[[nodiscard]] ErrorPair prepare_cell_walk(CellWalk& walk);

// How the walk meets the cells. Its shortcuts count runs of cells at once where
// visiting them would only add counts (untouched cells, records no difference
// reaches, records out of step, the identifier alone); kEveryCell visits every
// cell of every record, for the tests and the fuzz target that compare the two.
enum class CellVisits { kShortcuts, kEveryCell };

// Walks every cell (record k, variable i) once, in record and then variable order.
// The streams must have read their first records.
[[nodiscard]] ErrorPair walk_cells(CellWalk& walk, DiffStream& perturbed, DiffStream& edited,
                                   CellVisits visits = CellVisits::kShortcuts);

}  // namespace olvaren

#endif
