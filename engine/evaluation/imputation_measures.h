// The imputation measures of the evaluation (rows 10 to 26 of the results
// table): how close the final values of the imputed pairs come to the true
// values, value by value and as distributions.
#ifndef OLVAREN_ENGINE_EVALUATION_IMPUTATION_MEASURES_H
#define OLVAREN_ENGINE_EVALUATION_IMPUTATION_MEASURES_H

#include <cstddef>
#include <cstdint>

#include "engine/common/codes.h"
#include "engine/evaluation/results_rows.h"

namespace olvaren {

// One cell whose final value and true value are both valid, with its weight. The
// members have no default values, so that the long lists of pairs are not written
// over once before they are filled.
struct ImputedPair {
  double true_value;
  double final_value;
  double weight;
};

// What the cell walk gathered for one variable. A pair is a cell whose true and
// final values are both valid (a perturbed-and-edited cell, or an edited-only
// cell, whose perturbed value is the true one); w is its record's weight, t its
// true value, f its final value. The final data are the true data with the
// final values of the pairs and the perturbed values the method missed in place.
struct ImputationAccumulators {
  // Pairs, unweighted; a categorical pair counts when both its values are among
  // the codes, or when it is a perturbed-and-edited pair with f equal to t.
  std::int32_t n_pairs = 0;
  // Categorical perturbed-and-edited pairs whose final value is the true value.
  std::int32_t exact_matches = 0;
  // Sum of |a - b|, unweighted, over the categorical pairs of the change table
  // whose true code is at least the rounded bound (a, b the category positions
  // of the true and final value).
  double cat_dist_sum = 0.0;
  // Sum of w over the continuous pairs of perturbed-and-edited cells.
  double w_pairs_both = 0.0;
  // Sum of w over all edited-only cells; with w_pairs_both the divisor of the
  // distance measures.
  double w_edited_correct = 0.0;
  // Sum of w * a, sum of w * a * a and the largest w * a over the continuous
  // pairs, a = |f - t|.
  double imp_abs_sum = 0.0;
  double imp_sq_sum = 0.0;
  double imp_max = 0.0;
  // Sum of w * (t - f) and of w * (t * t - f * f) over the continuous pairs.
  double imp_m1_sum = 0.0;
  double imp_m2_sum = 0.0;
  // Running sum of w * w * (x - final_mean_w2)^2 over the final data, from Q of
  // the true data.
  double final_q = 0.0;
  // Running mean of the final data weighted by w, from true_mean.
  double final_mean = 0.0;
  // Running mean of the final data weighted by w * w, from M of the true data.
  double final_mean_w2 = 0.0;
  // S1 / Wt: the mean of the true data weighted by w.
  double true_mean = 0.0;
  // W less w for every continuous cell whose true value the final data replace
  // in the running moments.
  double w_true_final = 0.0;
};

// The run-wide weights W and W2 and the valid value lower bound rounded half up.
struct RunWeights {
  double total_weight = 0.0;          // W
  double total_squared_weight = 0.0;  // W2
  std::int32_t rbound = 0;
};

// A categorical variable: its type (2 ordinal, 3 nominal), its category codes,
// and its change table of num_cats x num_cats weights, row-major, row = position
// of the true value, column = position of the final value.
struct CategoricalVariable {
  std::int32_t type = code(VariableType::kNominal);
  std::int32_t num_cats = 0;
  const std::int32_t* codes = nullptr;
  const double* change_table = nullptr;
};

inline constexpr int kFirstImputationRow = measure_row::kW;
inline constexpr int kLastImputationRow = measure_row::kMse;

// Rows 10 to 26 of one variable; NaN marks a measure that is missing.
struct ImputationRows {
  double value[kLastImputationRow - kFirstImputationRow + 1];
  [[nodiscard]] double& row(int number) { return value[number - kFirstImputationRow]; }
  [[nodiscard]] double row(int number) const { return value[number - kFirstImputationRow]; }
};

// Work arrays of the imputation measures, allocated once per evaluation from the
// largest number of pairs and of categories of any variable.
class ImputationWorkspace {
 public:
  ImputationWorkspace();
  ~ImputationWorkspace();
  ImputationWorkspace(const ImputationWorkspace&) = delete;
  ImputationWorkspace& operator=(const ImputationWorkspace&) = delete;

  // False when no memory is available.
  [[nodiscard]] bool reserve(std::size_t max_pairs, std::int32_t max_categories);

  struct Arrays;
  // The arrays reserved, or null before a successful reserve.
  [[nodiscard]] Arrays* arrays() { return arrays_; }

 private:
  Arrays* arrays_;
};

// Rows of a continuous variable from its pairs in recorded order; count must not
// exceed the max_pairs reserved (the rows that need the pairs stay missing else).
// False when the robust fit found no memory for its work arrays.
[[nodiscard]] bool continuous_imputation_rows(const ImputedPair* pairs, std::size_t count,
                                              const ImputationAccumulators& sums,
                                              const RunWeights& weights,
                                              ImputationWorkspace& workspace, ImputationRows& rows);

// The same rows for the pairs pairs[order[0]], pairs[order[1]], ...,
// pairs[order[count - 1]]: one variable's pairs taken from a list of them all.
[[nodiscard]] bool continuous_imputation_rows(const ImputedPair* pairs, const std::size_t* order,
                                              std::size_t count, const ImputationAccumulators& sums,
                                              const RunWeights& weights,
                                              ImputationWorkspace& workspace, ImputationRows& rows);

// Rows of a categorical variable; its num_cats must not exceed the max_categories
// reserved (W stays missing else).
void categorical_imputation_rows(const CategoricalVariable& variable,
                                 const ImputationAccumulators& sums, const RunWeights& weights,
                                 ImputationWorkspace& workspace, ImputationRows& rows);

}  // namespace olvaren

#endif
