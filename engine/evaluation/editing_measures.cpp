#include "engine/evaluation/editing_measures.h"

#include <cmath>
#include <limits>

#include "engine/common/codes.h"
#include "engine/evaluation/results_rows.h"

namespace olvaren {
namespace {

constexpr double kMissingMeasure = std::numeric_limits<double>::quiet_NaN();

using namespace measure_row;

// The share of a difference's terms below which the difference is rounding.
constexpr double kRoundingShare = 1e-12;

double as_double(std::int64_t count) { return static_cast<double>(count); }

}  // namespace

bool jackknife_variances(const GrowingArray<MissedEntry>& missed_list, std::int32_t num_vars,
                         WorkArray<double>& variances) {
  // Five sums per variable: A, B, h, the sum of squared distances of the total to
  // the estimates that leave one entry out, and the sum of the squares of the two
  // terms of each distance (the total and the estimate).
  const std::size_t count = static_cast<std::size_t>(num_vars);
  if (!variances.allocate(5 * count)) return false;
  double* weighted_total = variances.data();
  double* weight_total = weighted_total + count;
  double* entries = weight_total + count;
  double* squares = entries + count;
  double* term_squares = squares + count;
  for (std::size_t j = 0; j < missed_list.size(); ++j) {
    const MissedEntry& entry = missed_list[j];
    const std::size_t v = static_cast<std::size_t>(entry.variable);
    weighted_total[v] += entry.weight * entry.difference;
    weight_total[v] += entry.weight;
    entries[v] += 1.0;
  }
  for (std::size_t j = 0; j < missed_list.size(); ++j) {
    const MissedEntry& entry = missed_list[j];
    const std::size_t v = static_cast<std::size_t>(entry.variable);
    const double a = weighted_total[v];
    const double estimate =
        (a - entry.weight * entry.difference) / (1.0 - entry.weight / weight_total[v]);
    const double distance = a - estimate;
    squares[v] += distance * distance;
    term_squares[v] += a * a + estimate * estimate;
  }
  // The variance of variable v ends up in the first block. Each distance is the
  // difference of two numbers of the size of the total, so where it should be 0
  // (every missed error of a nominal variable changed category) rounding leaves a
  // few units of the total's last digit, about 1e-16 of it. A distance below 1e-12
  // of its terms is taken for such a rest, the bound the Stuart-Maxwell pivots
  // use; in squares, a sum of squared distances at most 1e-24 of the sum of the
  // squared terms is a variance of 0. That is thousands of times what rounding
  // leaves, and with unit weights it needs errors that differ from their mean by
  // less than h * 1e-12 of it. Sums beyond the double range are left as they are.
  for (std::size_t v = 0; v < count; ++v) {
    const double h = entries[v];
    const bool rounding_only = std::isfinite(term_squares[v]) &&
                               squares[v] <= kRoundingShare * kRoundingShare * term_squares[v];
    weighted_total[v] = h > 1.0 && !rounding_only ? (h - 1.0) / h * squares[v] : 0.0;
  }
  return true;
}

void editing_rows(const VariableInfo& info, const VariableTotals& totals, double variance,
                  double total_weight, std::int32_t column, ResultsTable& table) {
  const double n_missed = as_double(totals.n_missed);
  const double n_edited_error = as_double(totals.n_edited_error);
  const double n_edited_correct = as_double(totals.n_edited_correct);
  const double n_untouched = as_double(totals.n_untouched);
  const double total = n_edited_error + n_untouched + n_missed + n_edited_correct;
  const bool continuous = info.type == code(VariableType::kContinuous);
  // Scales the sums over the values left in place (untouched and missed cells) up to W.
  const double r = total_weight / (totals.w_missed + totals.w_untouched);

  table.at(kAlpha, column) = totals.n_missed == 0 ? 0.0 : n_missed / (n_missed + n_edited_error);
  table.at(kBeta, column) =
      totals.n_edited_correct == 0 ? 0.0 : n_edited_correct / (n_edited_correct + n_untouched);
  table.at(kDelta, column) = (n_missed + n_edited_correct) / total;
  if (continuous && info.s1 != 0.0) {
    table.at(kRae, column) = totals.err_sum / info.s1;
    table.at(kRrase, column) = std::sqrt(totals.err_sq_sum) / info.s1;
    table.at(kArem1, column) = std::fabs(r * (info.s1 + totals.keep_s1_adj) / info.s1 - 1.0);
  }
  if (continuous && info.iqr > 0.0) {
    table.at(kRer, column) =
        totals.err_min == 1e300 ? kMissingMeasure : (totals.err_max - totals.err_min) / info.iqr;
  }
  if (!continuous) table.at(kDcat, column) = totals.err_cat_sum / total;
  if (variance > 0.0) {
    if (continuous) {
      table.at(kTj, column) = totals.err_sum / std::sqrt(variance);
    } else if (info.type > code(VariableType::kContinuous)) {
      table.at(kTj, column) = totals.err_cat_sum / std::sqrt(variance);
    }
  }
  if (continuous && info.s2 > 0.0) {
    table.at(kArem2, column) = std::fabs(r * (info.s2 + totals.keep_s2_adj) / info.s2 - 1.0);
  }
}

void record_rows(const RunTotals& run, std::int32_t num_obs, std::int32_t num_vars,
                 ResultsTable& table) {
  const RowLayout& layout = table.layout();
  const double n = static_cast<double>(num_obs);
  if (layout.g_row >= 0) {
    table.at(layout.g_row, 1) = run.prob_score / (2.0 * static_cast<double>(num_vars) * n);
  }
  const double missed = as_double(run.rec_missed);
  const double treated = as_double(run.rec_treated);
  const double false_changes = as_double(run.rec_false);
  const double ok = as_double(run.rec_ok);
  table.at(layout.a_row, 1) = run.rec_missed == 0 ? 0.0 : missed / (missed + treated);
  table.at(layout.b_row, 1) = run.rec_false == 0 ? 0.0 : false_changes / (false_changes + ok);
  table.at(layout.c_row, 1) = (missed + false_changes) / n;
  table.at(layout.vals_row, 1) = as_double(run.n_bad_code_final);
  table.at(layout.vals_row, 2) = as_double(run.n_bad_code_perturbed);
  table.at(layout.vals_row, 3) = as_double(run.n_unimputed);
  table.at(layout.vals_row, 4) = as_double(run.n_bad_code_true);
}

}  // namespace olvaren
