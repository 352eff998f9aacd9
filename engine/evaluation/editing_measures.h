// The editing and error measures of the evaluation (rows 0 to 9 of the results
// table) and the record-level rows: how many perturbed values the method
// changed, how many correct values it changed too, and the size of the errors
// it left in the data.
#ifndef OLVAREN_ENGINE_EVALUATION_EDITING_MEASURES_H
#define OLVAREN_ENGINE_EVALUATION_EDITING_MEASURES_H

#include <cstdint>

#include "engine/common/error_pair.h"
#include "engine/common/work_array.h"
#include "engine/evaluation/cell_walk.h"
#include "engine/evaluation/results_file.h"

namespace olvaren {

// The jackknife variance V of the missed error total of every variable, from the
// entries of the missed list in recorded order: with h entries (d_j, w_j) of a
// variable, A = sum w_j d_j and B = sum w_j,
// V = (h - 1) / h * sum_j (A - (A - w_j d_j) / (1 - w_j / B))^2 when h > 1, else 0;
// also 0 when every distance in the sum is rounding, below 1e-12 of its terms.
[[nodiscard]] bool jackknife_variances(const GrowingArray<MissedEntry>& missed_list,
                                       std::int32_t num_vars, WorkArray<double>& variances);

// Rows 0 to 9 of variable i (column i).
void editing_rows(const VariableInfo& info, const VariableTotals& totals, double variance,
                  double total_weight, std::int32_t column, ResultsTable& table);

// The rows "G", "A", "B", "C" (column 1) and the four counts of "!vals".
void record_rows(const RunTotals& run, std::int32_t num_obs, std::int32_t num_vars,
                 ResultsTable& table);

}  // namespace olvaren

#endif
