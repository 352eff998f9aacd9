#include "engine/summary/summary_sums.h"

#include <algorithm>
#include <cstdint>

#include "engine/common/values.h"

namespace olvaren {

Column copy_column(const Column& column, double* work_list) {
  for (std::int32_t i = 0; i < column.num_obs; ++i) work_list[i] = column[i];
  return Column{work_list, 1, column.num_obs};
}

ContinuousPass sum_continuous(const Column& column, const double* weights, double na_bound) {
  ContinuousPass pass;
  add_continuous(pass, column, weights, na_bound);
  return pass;
}

void add_continuous(ContinuousPass& pass, const Column& column, const double* weights,
                    double na_bound) {
  // The sums are carried in locals: the compiler cannot tell that the column
  // does not overlap them, and would store and load each one for every value.
  ContinuousPass sum = pass;
  for (std::int32_t i = 0; i < column.num_obs; ++i) {
    const double w = weights == nullptr ? 1.0 : weights[i];
    const double x = column[i];
    if (!(w > 0.0)) continue;
    sum.total_weight += w;
    if (!(x >= na_bound)) continue;
    ++sum.valid;
    const double w2 = w * w;
    sum.sums.s1 += w * x;
    sum.sums.s2 += w * (x * x);
    sum.weight_squares += w2;
    const double d = x - sum.sums.m;
    const double share = w2 / sum.weight_squares;
    sum.sums.m += share * d;
    sum.sums.q += share * (d * d) * (sum.weight_squares - w2);
  }
  pass = sum;
}

std::int32_t keep_valid_values(double* values, std::int32_t num_obs, const double* weights,
                               double na_bound) {
  std::int32_t kept = 0;
  for (std::int32_t i = 0; i < num_obs; ++i) {
    const double w = weights == nullptr ? 1.0 : weights[i];
    if (w > 0.0 && values[i] >= na_bound) values[kept++] = values[i];
  }
  return kept;
}

double sum_category_scores(const Column& column, double na_bound, std::int32_t count,
                           const std::int32_t* codes, double start) {
  // A value's score is the position (from 1) of the first code it equals; the
  // last category, values matching no code and negative values score 0. Codes
  // within a short range are looked up in a table rather than searched.
  constexpr std::int32_t kTableWidth = 1024;
  std::int32_t least = 0;
  std::int32_t greatest = -1;
  for (std::int32_t k = 0; k < count - 1; ++k) {
    if (codes[k] < 0) continue;
    if (greatest < least) least = greatest = codes[k];
    least = std::min(least, codes[k]);
    greatest = std::max(greatest, codes[k]);
  }
  if (greatest < least) return start;
  double score_sum = start;
  if (static_cast<std::int64_t>(greatest) - least < kTableWidth) {
    double scores[kTableWidth] = {};
    // Filled from the last code back, so that the first of repeated codes wins;
    // a code repeating the last category's scores 0 wherever that comes first.
    for (std::int32_t k = count - 1; k >= 0; --k) {
      if (codes[k] < least || codes[k] > greatest) continue;
      scores[codes[k] - least] = k < count - 1 ? static_cast<double>(k + 1) : 0.0;
    }
    for (std::int32_t i = 0; i < column.num_obs; ++i) {
      const double x = column[i];
      if (!(x >= na_bound)) continue;
      const std::int32_t code = round_half_up_to_int32(x);
      if (code >= least && code <= greatest) score_sum += scores[code - least];
    }
    return score_sum;
  }
  for (std::int32_t i = 0; i < column.num_obs; ++i) {
    const double x = column[i];
    if (!(x >= na_bound)) continue;
    const std::int32_t code = round_half_up_to_int32(x);
    if (code < 0) continue;
    for (std::int32_t k = 0; k < count; ++k) {
      if (codes[k] != code) continue;
      if (k < count - 1) score_sum += static_cast<double>(k + 1);
      break;
    }
  }
  return score_sum;
}

double variance_value(const Column& column, const double* weights, double total_weight, double s1,
                      double na_bound) {
  return finish_variance(add_variance_terms(column, weights, total_weight, s1, na_bound, 0.0),
                         column.num_obs);
}

double add_variance_terms(const Column& column, const double* weights, double total_weight,
                          double s1, double na_bound, double sum) {
  double variance = sum;
  if (weights == nullptr) {
    // Unit weights: the share left by one observation is the same for all, and
    // computing it once gives the very same value.
    const double rest = 1.0 - 1.0 / total_weight;
    if (total_weight != 1.0) {
      for (std::int32_t i = 0; i < column.num_obs; ++i) {
        const double x = column[i];
        if (!(x >= na_bound)) continue;
        const double d = s1 - (s1 - x) / rest;
        variance += d * d;
      }
    }
  } else {
    for (std::int32_t i = 0; i < column.num_obs; ++i) {
      const double w = weights[i];
      const double x = column[i];
      if (w == total_weight || !(x >= na_bound)) continue;
      const double others = (s1 - w * x) / (1.0 - w / total_weight);
      const double d = s1 - others;
      variance += d * d;
    }
  }
  return variance;
}

double finish_variance(double sum, std::int32_t num_obs) {
  const double n = static_cast<double>(num_obs);
  return sum * (n - 1.0) / n;
}

}  // namespace olvaren
