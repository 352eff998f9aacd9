// Ranking and permutations of numeric columns. A column is n doubles, element k
// (0-based) at values[offset + stride * k], offset >= 0, stride >= 1. A rank vector
// holds, for each element, its 0-based position in ascending order; an index vector
// is its inverse. Long columns are ranked and rearranged in work arrays allocated
// for the call; without the memory, and for short columns, in place.
#ifndef OLVAREN_ENGINE_NUMERIC_RANKING_H
#define OLVAREN_ENGINE_NUMERIC_RANKING_H

#include <cstdint>

namespace olvaren {

// Stable ascending ranks of the strided column into ranks[0, n); n <= 0 writes nothing.
void rank_values(const double* values, std::int32_t n, std::int32_t offset, std::int32_t stride,
                 std::int32_t* ranks);

// Number of sorted runs rank_values starts from on this column (1: ranked in one linear
// pass); ranks[0, n) is used as scratch. n <= 0 gives 0.
[[nodiscard]] std::int32_t count_rank_runs(const double* values, std::int32_t n,
                                           std::int32_t offset, std::int32_t stride,
                                           std::int32_t* ranks);

// Replaces the permutation perm[0, n) by its inverse in place. 0 done, 1 an entry lies
// outside 0 .. n-1, 2 n < 0, 51 the entries are not all different (perm undefined on 1, 51).
[[nodiscard]] std::int32_t invert_perm(std::int32_t* perm, std::int32_t n);

// Moves the element at position k of the strided column to position ranks[k], for all k;
// ranks[0, n) must be a permutation and is restored on return. n <= 0 does nothing.
void rearrange_by_rank(double* values, std::int32_t n, std::int32_t offset, std::int32_t stride,
                       std::int32_t* ranks);

}  // namespace olvaren

#endif
