// The Stuart-Maxwell statistic of marginal homogeneity of a categorical
// variable's change table (true category by final category): the "W" row of
// the results table.
#ifndef OLVAREN_ENGINE_EVALUATION_MARGINAL_HOMOGENEITY_H
#define OLVAREN_ENGINE_EVALUATION_MARGINAL_HOMOGENEITY_H

#include <cstdint>

namespace olvaren {

// A change table of num_cats x num_cats entries, row-major, row = position of the
// true value, column = position of the final value, with the variable's codes.
struct ChangeTable {
  const double* counts = nullptr;
  const std::int32_t* codes = nullptr;
  std::int32_t num_cats = 0;
};

// Work arrays of the statistic, each sized from the variable's number of
// categories K: matrix (K - 1)^2 entries, differences, kept and recip K each.
struct MarginalWork {
  double* matrix = nullptr;
  double* differences = nullptr;
  std::int32_t* kept = nullptr;
  double* recip = nullptr;
};

// The last position whose code is at least rbound, scanning down from K - 1 and
// stopping at 0: the reference category.
[[nodiscard]] std::int32_t last_valid_code_index(const ChangeTable& table, std::int32_t rbound);

// Builds the reduced system with the reference category left out, and the
// categories before it that changed with no other or whose code is below rbound:
// the differences in - out and the upper triangle of the k x k matrix (leading
// dimension k). Returns k, the number of categories kept.
[[nodiscard]] std::int32_t reduce_change_table(const ChangeTable& table, std::int32_t rbound,
                                               MarginalWork& work);

// d' M^-1 d of the reduced system; 0 when no category is kept; NaN when the
// reduced matrix is singular (not positive definite, or a pivot of at most 1e-12
// times its largest diagonal element).
[[nodiscard]] double stuart_maxwell(const ChangeTable& table, std::int32_t rbound,
                                    MarginalWork& work);

}  // namespace olvaren

#endif
