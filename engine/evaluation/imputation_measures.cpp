#include "engine/evaluation/imputation_measures.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <new>

#include "engine/common/work_array.h"
#include "engine/evaluation/distribution_distance.h"
#include "engine/evaluation/marginal_homogeneity.h"
#include "engine/numeric/radix_order.h"
#include "engine/numeric/ranking.h"
#include "engine/numeric/robust.h"

namespace olvaren {

struct ImputationWorkspace::Arrays {
  std::size_t max_pairs = 0;
  std::int32_t max_categories = 0;
  // A continuous variable's pairs: final values with their weights and true
  // values with theirs, in recorded order for the fit, then each list sorted.
  WorkArray<double> final_values;
  WorkArray<double> final_weights;
  WorkArray<double> true_values;
  WorkArray<double> true_weights;
  WorkArray<std::int32_t> ranks;
  // Sorting a list: its order, and the list gathered in that order.
  RadixOrder radix_order;
  WorkArray<double> gathered;
  // A categorical variable's reduced change table.
  WorkArray<double> matrix;
  WorkArray<double> differences;
  WorkArray<std::int32_t> kept;
  WorkArray<double> recip;
};

namespace {

constexpr double kNotComputed = std::numeric_limits<double>::quiet_NaN();
constexpr double kTuning = 2.0;
constexpr double kTolerance = 1e-5;

using namespace measure_row;

void set_all_missing(ImputationRows& rows) {
  for (double& value : rows.value) value = kNotComputed;
}

// A measure that is not a finite number (a division by a zero weight) is missing.
void drop_non_finite(ImputationRows& rows) {
  for (double& value : rows.value) {
    if (!std::isfinite(value)) value = kNotComputed;
  }
}

// Puts column[0, n) in the order order[0, n).
void gather(double* column, std::int32_t n, const std::int32_t* order, double* gathered) {
  for (std::int32_t r = 0; r < n; ++r) gathered[r] = column[order[r]];
  std::memcpy(column, gathered, static_cast<std::size_t>(n) * sizeof(double));
}

// Sorts the value column ascending, ties in recorded order, and carries the weight
// column along. The radix order is rank_values' order; a list holding a NaN, which
// it cannot order, is ranked by rank_values itself.
void sort_with_weights(ImputationWorkspace::Arrays& a, double* values, double* weights,
                       std::int32_t n) {
  std::int32_t* order = a.ranks.data();
  if (a.radix_order.sort_order(values, n, order)) {
    gather(values, n, order, a.gathered.data());
    gather(weights, n, order, a.gathered.data());
    return;
  }
  rank_values(values, n, 0, 1, order);
  rearrange_by_rank(values, n, 0, 1, order);
  rearrange_by_rank(weights, n, 0, 1, order);
}

constexpr std::int32_t kNoMemory = 99;

// False when the fit had no memory for its work arrays.
bool fit_rows(ImputationWorkspace::Arrays& a, std::int32_t n, ImputationRows& rows) {
  double slope = 0.0;
  double t_value = 0.0;
  double mse = 0.0;
  double r2 = 0.0;
  // True values fitted on the final values through the origin.
  const std::int32_t code =
      robust_slope(n, a.final_values.data(), a.true_values.data(), a.final_weights.data(), &slope,
                   &t_value, &mse, &r2, kTuning, kTolerance);
  if (code == kNoMemory) return false;
  if (code != 0) return true;
  rows.row(kSlope) = slope;
  rows.row(kTValue) = t_value;
  rows.row(kFitMse) = mse;
  if (r2 != -1.0) rows.row(kRSquared) = r2;
  return true;
}

void distribution_rows(ImputationWorkspace::Arrays& a, std::int32_t n, double wi,
                       ImputationRows& rows) {
  sort_with_weights(a, a.final_values.data(), a.final_weights.data(), n);
  sort_with_weights(a, a.true_values.data(), a.true_weights.data(), n);
  const DistributionDistance distance =
      distribution_distance(a.final_values.data(), a.final_weights.data(), a.true_values.data(),
                            a.true_weights.data(), static_cast<std::size_t>(n), wi);
  rows.row(kKs) = distance.largest;
  if (distance.range > 0.0) {
    rows.row(kKs1) = std::abs(distance.area) / distance.range;
    rows.row(kKs2) = distance.squared_area / distance.range;
  }
}

}  // namespace

ImputationWorkspace::ImputationWorkspace() : arrays_(nullptr) {}
ImputationWorkspace::~ImputationWorkspace() { delete arrays_; }

bool ImputationWorkspace::reserve(std::size_t max_pairs, std::int32_t max_categories) {
  delete arrays_;
  arrays_ = nullptr;
  const std::size_t cats = max_categories > 0 ? static_cast<std::size_t>(max_categories) : 0;
  // A reduced matrix whose size does not fit a size_t cannot be allocated either.
  if (cats > 1 && cats - 1 > std::numeric_limits<std::size_t>::max() / (cats - 1)) return false;
  const std::size_t reduced = cats > 1 ? (cats - 1) * (cats - 1) : 0;
  if (!allocation_permitted()) return false;
  Arrays* a = new (std::nothrow) Arrays();
  if (a == nullptr) return false;
  arrays_ = a;
  const bool allocated =
      a->final_values.allocate(max_pairs) && a->final_weights.allocate(max_pairs) &&
      a->true_values.allocate(max_pairs) && a->true_weights.allocate(max_pairs) &&
      a->ranks.allocate(max_pairs) && a->radix_order.reserve(max_pairs) &&
      a->gathered.allocate_for_overwrite(max_pairs) && a->matrix.allocate(reduced) &&
      a->differences.allocate(cats) && a->kept.allocate(cats) && a->recip.allocate(cats);
  if (!allocated) {
    delete arrays_;
    arrays_ = nullptr;
    return false;
  }
  a->max_pairs = max_pairs;
  a->max_categories = max_categories;
  return true;
}

namespace {

// The rows of a continuous variable whose j-th pair in recorded order is pair_at(j).
template <class PairAt>
bool continuous_rows(PairAt pair_at, std::size_t count, const ImputationAccumulators& sums,
                     const RunWeights& weights, ImputationWorkspace& workspace,
                     ImputationRows& rows) {
  set_all_missing(rows);
  const double wi = sums.w_pairs_both + sums.w_edited_correct;
  if (wi > 0.0) {
    rows.row(kDL1) = sums.imp_abs_sum / wi;
    rows.row(kDL2) = std::sqrt(sums.imp_sq_sum / wi);
    rows.row(kDLinf) = sums.n_pairs * sums.imp_max / wi;
  }
  if (sums.n_pairs > 1) {
    rows.row(kM1) = std::abs(sums.imp_m1_sum) / wi;
    rows.row(kM2) = std::abs(sums.imp_m2_sum) / wi;
  }
  if (sums.w_true_final > 0.0) {
    // final_q holds the squared deviations from the w * w weighted mean; this moves
    // them to the w weighted one.
    const double spread = sums.final_mean - sums.final_mean_w2;
    const double final_q = sums.final_q + spread * spread * weights.total_squared_weight;
    const double shift = sums.final_mean - sums.true_mean;
    rows.row(kMse) = final_q / weights.total_weight / sums.w_true_final + shift * shift;
  }

  ImputationWorkspace::Arrays* a = workspace.arrays();
  if (count > 1 && a != nullptr && count <= a->max_pairs) {
    for (std::size_t j = 0; j < count; ++j) {
      const ImputedPair& pair = pair_at(j);
      a->final_values[j] = pair.final_value;
      a->true_values[j] = pair.true_value;
      a->final_weights[j] = pair.weight;
      a->true_weights[j] = pair.weight;
    }
    const auto n = static_cast<std::int32_t>(count);
    if (!fit_rows(*a, n, rows)) return false;
    distribution_rows(*a, n, wi, rows);
  }
  drop_non_finite(rows);
  return true;
}

}  // namespace

bool continuous_imputation_rows(const ImputedPair* pairs, std::size_t count,
                                const ImputationAccumulators& sums, const RunWeights& weights,
                                ImputationWorkspace& workspace, ImputationRows& rows) {
  const auto pair_at = [pairs](std::size_t j) -> const ImputedPair& { return pairs[j]; };
  return continuous_rows(pair_at, count, sums, weights, workspace, rows);
}

bool continuous_imputation_rows(const ImputedPair* pairs, const std::size_t* order,
                                std::size_t count, const ImputationAccumulators& sums,
                                const RunWeights& weights, ImputationWorkspace& workspace,
                                ImputationRows& rows) {
  const auto pair_at = [pairs, order](std::size_t j) -> const ImputedPair& {
    return pairs[order[j]];
  };
  return continuous_rows(pair_at, count, sums, weights, workspace, rows);
}

void categorical_imputation_rows(const CategoricalVariable& variable,
                                 const ImputationAccumulators& sums, const RunWeights& weights,
                                 ImputationWorkspace& workspace, ImputationRows& rows) {
  set_all_missing(rows);
  if (sums.n_pairs <= 0) return;
  const double n_p = sums.n_pairs;
  const double exact = sums.exact_matches;

  ImputationWorkspace::Arrays* a = workspace.arrays();
  if (a != nullptr && variable.num_cats <= a->max_categories) {
    MarginalWork work{a->matrix.data(), a->differences.data(), a->kept.data(), a->recip.data()};
    const ChangeTable table{variable.change_table, variable.codes, variable.num_cats};
    rows.row(kW) = stuart_maxwell(table, weights.rbound, work);
  }

  const double d = 1.0 - exact / n_p;
  rows.row(kD) = d;
  const double eps = d - 2.0 * std::sqrt(exact) / n_p;
  rows.row(kEps) = eps > 0.0 ? eps : 0.0;

  if (variable.type == code(VariableType::kOrdinal)) {
    std::int32_t valid_codes = 0;
    for (std::int32_t k = 0; k < variable.num_cats; ++k) {
      if (variable.codes[k] >= weights.rbound) ++valid_codes;
    }
    if (valid_codes > 1) {
      rows.row(kDgen) = 0.5 + (sums.cat_dist_sum / (valid_codes - 1) - exact) / (2.0 * n_p);
    }
  }
  drop_non_finite(rows);
}

}  // namespace olvaren
