#include "engine/evaluation/distribution_distance.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace olvaren {
namespace {

// A list that is used up reads as +infinity, so that every value of the other
// list comes before it. A value may be +infinity as well (1e400 in a data
// file), so the walk asks which list is used up before it compares heads.
struct SortedList {
  const double* values;
  const double* weights;
  std::size_t count;
  std::size_t next = 0;

  [[nodiscard]] bool used_up() const { return next >= count; }
  [[nodiscard]] double head() const {
    return used_up() ? std::numeric_limits<double>::infinity() : values[next];
  }
};

}  // namespace

DistributionDistance distribution_distance(const double* final_values, const double* final_weights,
                                           const double* true_values, const double* true_weights,
                                           std::size_t count, double total_weight) {
  SortedList finals{final_values, final_weights, count};
  SortedList trues{true_values, true_weights, count};
  const double lo = std::floor(std::min(final_values[0], true_values[0]));
  const double hi = std::max(final_values[count - 1], true_values[count - 1]);

  DistributionDistance result;
  result.range = hi - lo;
  double prev = lo;
  double cdf_final = 0.0;
  double cdf_true = 0.0;
  bool undefined = false;  // a zero total weight leaves the distance undefined
  while (!finals.used_up() || !trues.used_up()) {
    const double y = finals.head();
    const double x = trues.head();
    double gap = 0.0;
    if (trues.used_up() || (!finals.used_up() && y < x)) {
      cdf_final += finals.weights[finals.next++] / total_weight;
      gap = y - prev;
      prev = y;
    } else if (finals.used_up() || x < y) {
      cdf_true += trues.weights[trues.next++] / total_weight;
      gap = x - prev;
      prev = x;
    } else {
      // Equal values: both steps are taken together with every tie behind them,
      // and the distance holds until the next value of either list.
      const double tied = y;
      cdf_final += finals.weights[finals.next++] / total_weight;
      cdf_true += trues.weights[trues.next++] / total_weight;
      while (!finals.used_up() && finals.head() == tied) {
        cdf_final += finals.weights[finals.next++] / total_weight;
      }
      while (!trues.used_up() && trues.head() == tied) {
        cdf_true += trues.weights[trues.next++] / total_weight;
      }
      const bool from_finals = finals.head() <= trues.head();
      const SortedList& source = from_finals ? finals : trues;
      const double z = source.head();
      gap = source.used_up() ? hi - prev : z - prev;
      prev = z;
    }
    const double e = std::abs(cdf_final - cdf_true);
    undefined = undefined || std::isnan(e);
    result.largest = std::max(result.largest, e);
    result.area += e * gap;
    result.squared_area += e * e * gap;
  }
  if (undefined) result.largest = std::numeric_limits<double>::quiet_NaN();
  return result;
}

}  // namespace olvaren
