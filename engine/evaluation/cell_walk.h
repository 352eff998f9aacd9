// The walk over every cell of the data in step with the two differences files:
// each cell is classified (untouched, perturbed-and-edited, edited-only,
// perturbed-only, out of step) and added to the accumulators of its variable
// and of the run.
#ifndef OLVAREN_ENGINE_EVALUATION_CELL_WALK_H
#define OLVAREN_ENGINE_EVALUATION_CELL_WALK_H

#include <cstddef>
#include <cstdint>

#include "engine/evaluation/diff_stream.h"
#include "engine/common/error_pair.h"
#include "engine/evaluation/eval_inputs.h"
#include "engine/evaluation/imputation_measures.h"
#include "engine/evaluation/probability_source.h"
#include "engine/common/work_array.h"

namespace olvaren {

// The accumulators of one variable. The sums the imputation measures take live
// in `imputation`.
struct VariableTotals {
  std::int64_t n_untouched = 0;
  std::int64_t n_missed = 0;
  std::int64_t n_edited_correct = 0;
  std::int64_t n_edited_error = 0;
  double w_untouched = 0.0;
  double w_missed = 0.0;
  double err_sum = 0.0;
  double err_sq_sum = 0.0;
  double err_min = 1e300;
  double err_max = -1e300;
  double err_cat_sum = 0.0;
  double keep_s1_adj = 0.0;
  double keep_s2_adj = 0.0;
  ImputationAccumulators imputation;
};

// The run-wide counters.
struct RunTotals {
  std::int64_t rec_ok = 0;
  std::int64_t rec_missed = 0;
  std::int64_t rec_false = 0;
  std::int64_t rec_treated = 0;
  double prob_score = 0.0;
  std::int64_t n_unimputed = 0;
  std::int64_t n_bad_code_true = 0;
  std::int64_t n_bad_code_final = 0;
  std::int64_t n_bad_code_perturbed = 0;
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
  GrowingArray<ImputedPair> pair_list;             // continuous imputed pairs, in recorded order
  GrowingArray<std::int32_t> pair_variables;       // the variable of each entry of pair_list
  WorkArray<double> change_tables;                 // every categorical variable's table
  WorkArray<std::size_t> change_table_offsets;     // where variable i's table starts
};

// Allocates and starts the accumulators from the summary statistics and weights.
[[nodiscard]] ErrorPair prepare_cell_walk(CellWalk& walk);

// Walks every cell (record k, variable i) once, in record and then variable order.
// The streams must have read their first records.
[[nodiscard]] ErrorPair walk_cells(CellWalk& walk, DiffStream& perturbed, DiffStream& edited);

}  // namespace olvaren

#endif
