#include "engine/evaluation/marginal_homogeneity.h"

#include <algorithm>
#include <limits>

#include "engine/numeric/linear_algebra.h"

namespace olvaren {
namespace {

// A pivot this small beside the largest diagonal element is rounding left over
// from a singular table (categories that exchange only among themselves).
constexpr double kSingularPivot = 1e-12;

struct Exchange {
  double in = 0.0;   // pairs moved into the category from another
  double out = 0.0;  // pairs moved out of the category to another
};

Exchange exchange_of(const ChangeTable& table, std::int32_t r) {
  const auto k = static_cast<std::size_t>(table.num_cats);
  const auto row = static_cast<std::size_t>(r);
  Exchange result;
  for (std::size_t q = 0; q < k; ++q) {
    if (q == row) continue;
    result.in += table.counts[q * k + row];
    result.out += table.counts[row * k + q];
  }
  return result;
}

}  // namespace

std::int32_t last_valid_code_index(const ChangeTable& table, std::int32_t rbound) {
  std::int32_t last = table.num_cats - 1;
  while (last > 0 && table.codes[last] < rbound) --last;
  return last < 0 ? 0 : last;
}

std::int32_t reduce_change_table(const ChangeTable& table, std::int32_t rbound,
                                 MarginalWork& work) {
  const std::int32_t reference = last_valid_code_index(table, rbound);
  std::int32_t kept = 0;
  for (std::int32_t r = 0; r < reference; ++r) {
    const Exchange exchange = exchange_of(table, r);
    const double diagonal = exchange.in + exchange.out;
    const bool unchanged = exchange.in == 0.0 && exchange.out == 0.0 && diagonal == 0.0;
    if (unchanged || table.codes[r] < rbound) continue;
    work.kept[kept] = r;
    work.differences[kept] = exchange.in - exchange.out;
    work.recip[kept] = diagonal;  // held here until the matrix is laid out
    ++kept;
  }

  // Upper triangle, leading dimension kept: entry (s', s) for s' <= s.
  const auto k = static_cast<std::size_t>(kept);
  const auto cats = static_cast<std::size_t>(table.num_cats);
  for (std::size_t s = 0; s < k; ++s) {
    const auto r = static_cast<std::size_t>(work.kept[s]);
    for (std::size_t t = 0; t < s; ++t) {
      const auto q = static_cast<std::size_t>(work.kept[t]);
      work.matrix[t * k + s] = -(table.counts[q * cats + r] + table.counts[r * cats + q]);
    }
    work.matrix[s * k + s] = work.recip[s];
  }
  return kept;
}

double stuart_maxwell(const ChangeTable& table, std::int32_t rbound, MarginalWork& work) {
  const std::int32_t kept = reduce_change_table(table, rbound, work);
  if (kept == 0) return 0.0;
  const auto k = static_cast<std::size_t>(kept);
  double largest_diagonal = 0.0;
  for (std::size_t s = 0; s < k; ++s) {
    largest_diagonal = std::max(largest_diagonal, work.matrix[s * k + s]);
  }

  constexpr double kNotDefined = std::numeric_limits<double>::quiet_NaN();
  double d1 = 0.0;
  std::int32_t id = 0;
  std::int32_t status = 0;
  chol_factor(kept, work.matrix, kept, work.recip, d1, id, status);
  if (status != 0) return kNotDefined;
  for (std::size_t s = 0; s < k; ++s) {
    const double pivot = 1.0 / (work.recip[s] * work.recip[s]);
    if (!(pivot > kSingularPivot * largest_diagonal)) return kNotDefined;
  }
  tri_solve(0, 0, 0, kept, work.matrix, kept, work.differences, 1, status);
  if (status != 0) return kNotDefined;
  double statistic = 0.0;
  for (std::size_t s = 0; s < k; ++s) statistic += work.differences[s] * work.differences[s];
  return statistic;
}

}  // namespace olvaren
