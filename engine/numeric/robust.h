// Robust estimators of scale and of a slope through the origin. Arrays are n doubles,
// 0-based; results are written through the pointers only as each routine says.
#ifndef OLVAREN_ENGINE_NUMERIC_ROBUST_H
#define OLVAREN_ENGINE_NUMERIC_ROBUST_H

#include <cstdint>

namespace olvaren {

// Scales the median absolute deviation so that it estimates a standard deviation.
inline constexpr double kMadScale = 1.482602218505176;

// *mad = kMadScale times the h-th smallest |values[i] - median|, h = (n + 1) / 2. 0 done,
// 1 n < 2, 99 no memory, otherwise invert_perm's code + 1; *mad is written only on 0.
[[nodiscard]] std::int32_t scaled_mad(std::int32_t n, const double* values, double* mad);

// The code of scaled_mad_by_selection for the values only scaled_mad can scale.
inline constexpr std::int32_t kMadNeedsOrdering = -2;

// The same *mad as scaled_mad, found by two selections instead of an ordering of all the
// values, which are overwritten (values[0, n) is its work space); allocates nothing.
// 0 done, 1 n < 2, kMadNeedsOrdering (nothing written) when a value or the median is
// not finite or the deviation found is 0, whose sign follows the order of the values.
[[nodiscard]] std::int32_t scaled_mad_by_selection(std::int32_t n, double* values, double* mad);

// Reweighted least squares fit of y = b x (weights w, or null for equal ones; robustness
// weights capped by c; at most 49 fits, ended when a fit's slope is within tol of the
// first fit's) with the t value of b = 1, the mean squared residual and the squared
// correlation (-1 when x or y is constant). 0 done; 1 n < 2; 99 no memory; -1 a fit's
// weighted sum of x^2 is 0; -5 the residual scale is 0, or only what rounding leaves
// (at most 1e-12 of the middle |y| + |b x|); 4 the weights do not sum to a positive
// value (slope and t_value written, mse and r2 not). Nothing is written on 1, 99, -1,
// -5.
[[nodiscard]] std::int32_t robust_slope(std::int32_t n, const double* x, const double* y,
                                        const double* w, double* slope, double* t_value,
                                        double* mse, double* r2, double c, double tol);

}  // namespace olvaren

#endif
