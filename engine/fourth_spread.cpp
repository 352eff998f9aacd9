#include "engine/fourth_spread.h"

#include "engine/numeric/ranking.h"

namespace olvaren {

double fourth_spread(const double* values, std::int32_t n, std::int32_t* index) {
  if (n < 1) return 0.0;
  if (n == 1) return values[0];
  rank_values(values, n, 0, 1, index);
  // Ranks of n values always form a permutation of 0 .. n-1, so the inversion
  // cannot fail; the spread of values it could not order is not defined.
  if (invert_perm(index, n) != 0) return 0.0;
  // sorted(k) is x(k) of the values in ascending order, k from 1.
  const auto sorted = [&](std::int32_t k) { return values[index[k - 1]]; };
  const std::int32_t p = (n + 1) / 2;
  const std::int32_t q = (p + 1) / 2;
  const double outer = sorted(n - q + 1) - sorted(q);
  if (p % 2 != 0) return outer;
  return (outer + (sorted(n - q) - sorted(q + 1))) / 2.0;
}

}  // namespace olvaren
