#include "engine/numeric/robust.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>

#include "engine/common/work_array.h"
#include "engine/numeric/ranking.h"

namespace olvaren {
namespace {

constexpr std::int32_t kMostFits = 49;

}  // namespace

std::int32_t scaled_mad(std::int32_t n, const double* values, double* mad) {
  if (n == 2) {
    const double middle = (values[0] + values[1]) * 0.5;
    *mad = (values[0] > values[1] ? values[0] - middle : values[1] - middle) * kMadScale;
    return 0;
  }
  if (n < 2) return 1;
  WorkArray<std::int32_t> order;
  if (!order.allocate(static_cast<std::size_t>(n))) return 99;
  std::int32_t* index = order.data();
  rank_values(values, n, 0, 1, index);
  const std::int32_t code = invert_perm(index, n);
  if (code != 0) return code + 1;
  const auto of_rank = [values, index](std::int32_t r) { return values[index[r]]; };

  const std::int32_t h = (n + 1) / 2;
  const double median = n % 2 == 1 ? of_rank(h - 1) : (of_rank(h - 1) + of_rank(h)) * 0.5;
  // The deviations grow outward from the middle of the sorted order on both sides,
  // so the h-th smallest is found by merging the two sides, h steps from the middle.
  std::int32_t lo = h - 1;
  std::int32_t hi = h - 1;
  double lower = 0.0;
  double upper = 0.0;
  for (std::int32_t step = 0; step < h; ++step) {
    if (lower <= upper) {
      if (lo == 0) break;
      --lo;
      lower = median - of_rank(lo);
    } else {
      ++hi;
      upper = of_rank(hi) - median;
    }
  }
  *mad = (lower < upper ? lower : upper) * kMadScale;
  return 0;
}

namespace {

// The value of rank k (0-based) of values[0, n); the values are reordered among
// themselves. In a long list two values of an evenly spaced sample bracket rank k,
// and one pass gathers the values between them, so that only those are selected from.
double select_rank(double* values, std::int32_t n, std::int32_t k) {
  constexpr std::int32_t kSample = 1024;
  constexpr std::int32_t kMargin = 64;  // four standard errors of the rank in the sample
  if (n >= 8 * kSample) {
    double sample[kSample];
    const std::int32_t spacing = n / kSample;
    for (std::int32_t j = 0; j < kSample; ++j)
      sample[j] = values[static_cast<std::ptrdiff_t>(j) * spacing];
    const auto expected = static_cast<std::int32_t>(static_cast<double>(k) / n * kSample);
    const std::int32_t low_rank = expected > kMargin ? expected - kMargin : 0;
    const std::int32_t high_rank = expected + kMargin < kSample ? expected + kMargin : kSample - 1;
    std::nth_element(sample, sample + low_rank, sample + kSample);
    const double low = sample[low_rank];
    std::nth_element(sample + low_rank, sample + high_rank, sample + kSample);
    const double high = sample[high_rank];
    std::int32_t below = 0;
    std::int32_t kept = 0;
    // Where a value falls is not a pattern a branch predictor could learn, so the
    // pass swaps every value with the first one not kept and counts with flags:
    // [0, kept) holds the values kept, [kept, i) the others.
    for (std::int32_t i = 0; i < n; ++i) {
      const double v = values[i];
      const std::int32_t is_below = static_cast<std::int32_t>(v < low);
      const std::int32_t is_kept =
          static_cast<std::int32_t>(v >= low) & static_cast<std::int32_t>(v <= high);
      values[i] = values[kept];
      values[kept] = v;
      below += is_below;
      kept += is_kept;
    }
    if (below <= k && k < below + kept) {
      std::nth_element(values, values + (k - below), values + kept);
      return values[k - below];
    }
  }
  std::nth_element(values, values + k, values + n);
  return values[k];
}

// The share of a difference's terms below which the difference is rounding.
constexpr double kRoundingShare = 1e-12;

// The largest absolute value of values[0, n); infinity when one is not finite.
double largest_magnitude(std::int32_t n, const double* values) {
  double largest = 0.0;
  for (std::int32_t i = 0; i < n; ++i) {
    if (!std::isfinite(values[i])) return std::numeric_limits<double>::infinity();
    largest = std::max(largest, std::fabs(values[i]));
  }
  return largest;
}

// True when the scale s of the residuals y - b x is what rounding leaves of a scale
// of 0. Each residual is the difference of y_i and b x_i, and rounding (of the
// difference and of b) leaves in it a few units of their last digit, about 1e-16
// of |y_i| + |b x_i|, where it should be 0. A scale at most 1e-12 of the middle of
// these sizes (the one of rank (n + 1) / 2, as the scale is a middle deviation) is
// taken for such a rest, the bound the Stuart-Maxwell pivots use: thousands of
// times what rounding leaves and far below any spread of imputed values. The
// middle size is not lifted by a few gross errors, as the largest would be. The
// largest |y| and |x| give a quick first test; work is n doubles of work space.
bool scale_is_rounding(std::int32_t n, const double* x, const double* y, double b, double s,
                       double largest_x, double largest_y, double* work) {
  const double largest_size = largest_y + std::fabs(b) * largest_x;
  if (!std::isfinite(largest_size) || !(s <= kRoundingShare * largest_size)) return false;
  for (std::int32_t i = 0; i < n; ++i) work[i] = std::fabs(y[i]) + std::fabs(b * x[i]);
  return s <= kRoundingShare * select_rank(work, n, (n + 1) / 2 - 1);
}

}  // namespace

// The walk of scaled_mad merges the deviations below the middle of the sorted order
// with those above it, starting both sides from a deviation of 0 at sorted position
// h - 1, and ends on the smaller of the two sides' last deviations. That value is the
// h-th smallest of the deviations of all values but the one at position h - 1, taken
// as 0 (for an odd n it is the median itself). A deviation computed as median - v on
// the lower side equals |v - median| but for the sign of a zero, so for a result
// other than 0 any order of equal values gives the same number.
std::int32_t scaled_mad_by_selection(std::int32_t n, double* values, double* mad) {
  if (n == 2) return scaled_mad(n, values, mad);
  if (n < 2) return 1;
  for (std::int32_t i = 0; i < n; ++i) {
    if (!std::isfinite(values[i])) return kMadNeedsOrdering;
  }
  const std::int32_t h = (n + 1) / 2;
  const double at_middle = select_rank(values, n, h - 1);
  double median = at_middle;
  if (n % 2 == 0) {
    // The value of rank h is at_middle again when more than h values reach it.
    std::int32_t up_to_middle = 0;
    double above = std::numeric_limits<double>::infinity();
    for (std::int32_t i = 0; i < n; ++i) {
      if (values[i] <= at_middle) {
        ++up_to_middle;
      } else if (values[i] < above) {
        above = values[i];
      }
    }
    median = (at_middle + (up_to_middle > h ? at_middle : above)) * 0.5;
  }
  if (!std::isfinite(median)) return kMadNeedsOrdering;
  std::int32_t middle = n;
  for (std::int32_t i = 0; i < n; ++i) {
    if (middle == n && values[i] == at_middle) middle = i;
    values[i] = std::fabs(values[i] - median);
  }
  values[middle] = 0.0;
  const double deviation = select_rank(values, n, h - 1);
  if (deviation == 0.0) return kMadNeedsOrdering;
  *mad = deviation * kMadScale;
  return 0;
}

namespace {

// The means of x and y, weighted by w unless it is null; false when the weights sum to
// no more than 0.
bool weighted_means(std::int32_t n, const double* x, const double* y, const double* w,
                    double& x_mean, double& y_mean) {
  if (w == nullptr) {
    for (std::int32_t i = 0; i < n; ++i) {
      x_mean += x[i];
      y_mean += y[i];
    }
    x_mean /= n;
    y_mean /= n;
    return true;
  }
  double total = 0.0;
  for (std::int32_t i = 0; i < n; ++i) {
    total += w[i];
    x_mean += w[i] * x[i];
    y_mean += w[i] * y[i];
  }
  if (total <= 0.0) return false;
  x_mean /= total;
  y_mean /= total;
  return true;
}

}  // namespace

std::int32_t robust_slope(std::int32_t n, const double* x, const double* y, const double* w,
                          double* slope, double* t_value, double* mse, double* r2, double c,
                          double tol) {
  if (n < 2) return 1;
  WorkArray<double> residuals;
  if (!residuals.allocate(static_cast<std::size_t>(n))) return 99;
  double* e = residuals.data();

  double b = 0.0;
  double first_b = 0.0;
  double q = 0.0;  // inverse residual scale; 0 makes every weight of the first fit 1
  double sxx = 0.0;
  const double largest_x = largest_magnitude(n, x);
  const double largest_y = largest_magnitude(n, y);
  // After the last fit its residuals still give the scale that the t value uses.
  for (std::int32_t fit = 1; fit <= kMostFits; ++fit) {
    double sxy = 0.0;
    sxx = 0.0;
    for (std::int32_t i = 0; i < n; ++i) {
      const double r = std::fabs(y[i] - b * x[i]) * q;
      double f = r > c ? c / r : 1.0;
      if (w != nullptr) f *= w[i];
      sxy += f * x[i] * y[i];
      sxx += f * x[i] * x[i];
    }
    if (sxx == 0.0) return -1;
    b = sxy / sxx;
    if (fit == 1) {
      first_b = b;
    } else if (std::fabs(b - first_b) < tol) {
      break;
    }
    for (std::int32_t i = 0; i < n; ++i) e[i] = y[i] - b * x[i];
    double s = 0.0;
    std::int32_t code = scaled_mad_by_selection(n, e, &s);
    if (code == kMadNeedsOrdering) {
      // The selection reordered the residuals.
      for (std::int32_t i = 0; i < n; ++i) e[i] = y[i] - b * x[i];
      code = scaled_mad(n, e, &s);
    }
    if (code != 0) return code;
    if (s == 0.0 || scale_is_rounding(n, x, y, b, s, largest_x, largest_y, e)) return -5;
    q = 1.0 / s;
  }
  *slope = b;
  *t_value = std::sqrt(sxx) * (b - 1.0) * q;

  double x_mean = 0.0;
  double y_mean = 0.0;
  if (!weighted_means(n, x, y, w, x_mean, y_mean)) return 4;
  double cxy = 0.0;
  double cxx = 0.0;
  double cyy = 0.0;
  double ssr = 0.0;
  for (std::int32_t i = 0; i < n; ++i) {
    const double weight = w == nullptr ? 1.0 : w[i];
    const double dx = x[i] - x_mean;
    const double dy = y[i] - y_mean;
    const double residual = y[i] - b * x[i];
    cxy += weight * dx * dy;
    cxx += weight * dx * dx;
    cyy += weight * dy * dy;
    ssr += weight * residual * residual;
  }
  *r2 = cyy != 0.0 && cxx != 0.0 ? cxy * cxy / (cxx * cyy) : -1.0;
  *mse = ssr / (n - 1);
  return 0;
}

}  // namespace olvaren
