// The per-variable passes of the summary statistics engine over one column of
// the data matrix: the running sums of a continuous variable, the score sum of
// a categorical one and the jackknife-type variance value of both.
#ifndef OLVAREN_ENGINE_SUMMARY_SUMMARY_SUMS_H
#define OLVAREN_ENGINE_SUMMARY_SUMMARY_SUMS_H

#include <cstddef>
#include <cstdint>

#include "engine/summary/summary_file.h"

namespace olvaren {

// One variable's values: observation i at values[i * stride], i in [0, num_obs).
struct Column {
  const double* values = nullptr;
  std::size_t stride = 1;
  std::int32_t num_obs = 0;

  [[nodiscard]] double operator[](std::int32_t i) const {
    return values[static_cast<std::size_t>(i) * stride];
  }
};

// Copies the column into work_list[0, num_obs), so that the passes over one
// variable read contiguous memory; returns the copy as a column.
[[nodiscard]] Column copy_column(const Column& column, double* work_list);

// What the pass over a continuous variable gathers.
struct ContinuousPass {
  ContinuousSums sums;
  double total_weight = 0.0;    // W: weight of every observation with a weight above 0
  double weight_squares = 0.0;  // U: sum of squared weights of the valid values
  std::int32_t valid = 0;       // n: number of valid values
};

// Sums of a continuous variable. weights is null for unit weights. A value is
// valid when it is at least na_bound and its weight is above 0. Each value
// enters the mean and the squared deviations with the weight w squared.
[[nodiscard]] ContinuousPass sum_continuous(const Column& column, const double* weights,
                                            double na_bound);

// Adds the observations of column (weights[i] the weight of column[i]) to the
// sums of the observations before them, as sum_continuous does.
void add_continuous(ContinuousPass& pass, const Column& column, const double* weights,
                    double na_bound);

// Moves the valid values of values[0, num_obs) (as sum_continuous counts them)
// to the front, in data order, and returns their number.
[[nodiscard]] std::int32_t keep_valid_values(double* values, std::int32_t num_obs,
                                             const double* weights, double na_bound);

// The unweighted score sum of a categorical variable: for each value at least
// na_bound, rounded half up to a code, the 0-based position k of the first
// equal code among codes[0, count) scores k + 1, except that a match at the
// last position, a code below 0 and a code without a match score nothing.
// The scores are added to start, observation by observation.
[[nodiscard]] double sum_category_scores(const Column& column, double na_bound, std::int32_t count,
                                         const std::int32_t* codes, double start = 0.0);

// The variance value V of a variable with total s1 and total weight W:
// the squared differences between s1 and the total without each observation
// (scaled by W / (W - w)), times (num_obs - 1) / num_obs. An observation below
// na_bound or holding all the weight is left out. weights is null for unit
// weights.
[[nodiscard]] double variance_value(const Column& column, const double* weights,
                                    double total_weight, double s1, double na_bound);

// The squared differences of variance_value's observations of column added to
// sum, observation by observation.
[[nodiscard]] double add_variance_terms(const Column& column, const double* weights,
                                        double total_weight, double s1, double na_bound,
                                        double sum);

// The variance value of the squared differences of all num_obs observations.
[[nodiscard]] double finish_variance(double sum, std::int32_t num_obs);

}  // namespace olvaren

#endif
