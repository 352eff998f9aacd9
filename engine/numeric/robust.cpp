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

// The values of values[0, n) as they stand.
template <bool kFinite>
struct StoredValues {
  static constexpr bool kFiniteOnly = kFinite;
  const double* values;
  double peek(std::int32_t i) const { return values[i]; }
  double operator()(std::int32_t i) const { return values[i]; }
};

// The value of rank k (0-based) of the n values value_at(0) .. value_at(n - 1),
// which are written into values[0, n) in an order of their own; false, with
// values[0, n) unspecified, when one of them is not finite and ValueAt::kFiniteOnly
// (values that cannot be NaN may be infinite else). value_at(i) may read
// values[i]: it is asked once, in index order, before values[i] is written. In a
// long list two values of an evenly spaced sample bracket rank k, and the one pass
// that writes the values gathers those between them, so that only those are
// selected from. The result is the same for any order of the values.
//
// Where the bracket held rank k, narrowed tells so: values[0, kept) are then the
// values between the two, and of the others `below` lie under the lower one and
// the rest over the upper one.
struct Bracket {
  bool narrowed = false;
  std::int32_t kept = 0;
  std::int32_t below = 0;
};

// The values between the bracket are selected from the same way, by a smaller
// sample of their own, when there are many of them.
constexpr std::int32_t kInnerSample = 256;

template <class ValueAt, std::int32_t kSample = 1024>
bool select_rank_of(double* values, std::int32_t n, std::int32_t k, ValueAt value_at,
                    double& result, Bracket* bracket = nullptr) {
  // Four standard errors of the rank in the sample (at most the square root of
  // the sample over 4).
  constexpr std::int32_t kMargin = kSample == 1024 ? 64 : 32;
  static_assert(kSample == 1024 || kSample == kInnerSample);
  bool finite = true;
  if (n >= 8 * kSample) {
    double sample[kSample];
    const std::int32_t spacing = n / kSample;
    for (std::int32_t j = 0; j < kSample; ++j) {
      sample[j] = value_at.peek(static_cast<std::int32_t>(j * spacing));
      if (ValueAt::kFiniteOnly && !std::isfinite(sample[j])) return false;
    }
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
      const double v = value_at(i);
      if constexpr (ValueAt::kFiniteOnly) finite = finite && std::isfinite(v);
      const std::int32_t is_below = static_cast<std::int32_t>(v < low);
      const std::int32_t is_kept =
          static_cast<std::int32_t>(v >= low) & static_cast<std::int32_t>(v <= high);
      values[i] = values[kept];
      values[kept] = v;
      below += is_below;
      kept += is_kept;
    }
    if (!finite) return false;
    if (below <= k && k < below + kept) {
      if constexpr (kSample > kInnerSample) {
        // The values kept are reordered among themselves only.
        (void)select_rank_of<StoredValues<false>, kInnerSample>(
            values, kept, k - below, StoredValues<false>{values}, result);
      } else {
        std::nth_element(values, values + (k - below), values + kept);
        result = values[k - below];
      }
      if (bracket != nullptr) *bracket = Bracket{true, kept, below};
      return true;
    }
  } else {
    for (std::int32_t i = 0; i < n; ++i) {
      values[i] = value_at(i);
      if constexpr (ValueAt::kFiniteOnly) finite = finite && std::isfinite(values[i]);
    }
    if (!finite) return false;
  }
  std::nth_element(values, values + k, values + n);
  result = values[k];
  return true;
}

// The residuals y - b x.
struct Residuals {
  static constexpr bool kFiniteOnly = true;
  const double* x;
  const double* y;
  double b;
  double peek(std::int32_t i) const { return y[i] - b * x[i]; }
  double operator()(std::int32_t i) const { return y[i] - b * x[i]; }
};

// The absolute deviations from median of values[0, n), with the first value equal
// to at_middle taken as 0 (the sample sees every deviation as it is).
struct Deviations {
  static constexpr bool kFiniteOnly = false;
  const double* values;
  double median;
  double at_middle;
  bool middle_pending = true;
  double peek(std::int32_t i) const { return std::fabs(values[i] - median); }
  double operator()(std::int32_t i) {
    const double v = values[i];
    if (middle_pending && v == at_middle) {
      middle_pending = false;
      return 0.0;
    }
    return std::fabs(v - median);
  }
};

// The value of rank k (0-based) of values[0, n), none of them NaN; the values are
// reordered among themselves.
double select_rank(double* values, std::int32_t n, std::int32_t k) {
  double result = 0.0;
  (void)select_rank_of(values, n, k, StoredValues<false>{values}, result);
  return result;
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
namespace {

// scaled_mad_by_selection of the values value_at(0) .. value_at(n - 1), written
// into values[0, n) as its work space.
template <class ValueAt>
std::int32_t mad_by_selection(std::int32_t n, double* values, ValueAt value_at, double* mad) {
  if (n == 2) {
    values[0] = value_at(0);
    values[1] = value_at(1);
    return scaled_mad(n, values, mad);
  }
  if (n < 2) return 1;
  const std::int32_t h = (n + 1) / 2;
  double at_middle = 0.0;
  Bracket bracket;
  if (!select_rank_of(values, n, h - 1, value_at, at_middle, &bracket)) return kMadNeedsOrdering;
  double median = at_middle;
  if (n % 2 == 0) {
    // The value of rank h is at_middle again when more than h values reach it.
    // Outside a bracket every value lies under at_middle or over the bracket, so
    // only the values in it are counted, and the values over it are searched
    // only when none in it lies over at_middle.
    std::int32_t up_to_middle = bracket.narrowed ? bracket.below : 0;
    const std::int32_t counted = bracket.narrowed ? bracket.kept : n;
    double above = std::numeric_limits<double>::infinity();
    for (std::int32_t i = 0; i < counted; ++i) {
      if (values[i] <= at_middle) {
        ++up_to_middle;
      } else if (values[i] < above) {
        above = values[i];
      }
    }
    if (above == std::numeric_limits<double>::infinity()) {
      for (std::int32_t i = counted; i < n; ++i) {
        if (values[i] > at_middle && values[i] < above) above = values[i];
      }
    }
    median = (at_middle + (up_to_middle > h ? at_middle : above)) * 0.5;
  }
  if (!std::isfinite(median)) return kMadNeedsOrdering;
  double deviation = 0.0;
  (void)select_rank_of(values, n, h - 1, Deviations{values, median, at_middle}, deviation);
  if (deviation == 0.0) return kMadNeedsOrdering;
  *mad = deviation * kMadScale;
  return 0;
}

}  // namespace

std::int32_t scaled_mad_by_selection(std::int32_t n, double* values, double* mad) {
  return mad_by_selection(n, values, StoredValues<true>{values}, mad);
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

// The weight of each pair: given, or 1 for every one.
struct WeightsOf {
  const double* w;
  double times(double f, std::int32_t i) const { return f * w[i]; }
};
struct EqualWeights {
  double times(double f, std::int32_t) const { return f; }
};

// The sums of f x y and f x x of one fit, f the robustness weight of the residual
// y - b x at inverse scale q, capped by c, times the pair's weight. Kept out of
// the fit's loop, so that both sums stay in registers instead of one going through
// memory on every pair.
template <class Weights>
[[gnu::noinline]] void weighted_sums(std::int32_t n, const double* x, const double* y, double b,
                                     double q, double c, Weights weights, double& sxy_out,
                                     double& sxx_out) {
  double sxy = 0.0;
  double sxx = 0.0;
  for (std::int32_t i = 0; i < n; ++i) {
    const double r = std::fabs(y[i] - b * x[i]) * q;
    // The weight is c / r where r is over c and 1 elsewhere. Taken as the smaller
    // of 1 and c / r it is the same number (c / r rounds under 1 exactly where r is
    // over c, and a NaN quotient gives 1), and the choice is a minimum, not a
    // branch that a compiler may keep and that mispredicts on residuals that fall
    // either side of the cap without a pattern.
    const double f = weights.times(std::min(1.0, c / r), i);
    sxy += f * x[i] * y[i];
    sxx += f * x[i] * x[i];
  }
  sxy_out = sxy;
  sxx_out = sxx;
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
    if (w != nullptr) {
      weighted_sums(n, x, y, b, q, c, WeightsOf{w}, sxy, sxx);
    } else {
      weighted_sums(n, x, y, b, q, c, EqualWeights{}, sxy, sxx);
    }
    if (sxx == 0.0) return -1;
    b = sxy / sxx;
    if (fit == 1) {
      first_b = b;
    } else if (std::fabs(b - first_b) < tol) {
      break;
    }
    double s = 0.0;
    std::int32_t code = mad_by_selection(n, e, Residuals{x, y, b}, &s);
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
