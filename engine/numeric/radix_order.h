// A stable ascending ordering of a column of doubles by radix sort of their bit
// patterns: the same order as rank_values, in a few linear passes instead of a
// merge sort, for the long columns of the hot paths. -0.0 and 0.0 compare equal,
// so they are ties kept in column order; a column holding a NaN has no such
// order and is refused, for the caller to rank with rank_values.
#ifndef OLVAREN_ENGINE_NUMERIC_RADIX_ORDER_H
#define OLVAREN_ENGINE_NUMERIC_RADIX_ORDER_H

#include <cstddef>
#include <cstdint>

#include "engine/common/work_array.h"

namespace olvaren {

// Stable ascending ranks of the column values[offset + stride * k], k = 0 .. n-1
// (offset >= 0, stride >= 1), into ranks[0, n), as rank_values writes them. Its work
// arrays, 20 bytes a value, are allocated for the call. False, writing nothing, when a
// value is NaN or there is no memory; n <= 0 writes nothing.
[[nodiscard]] bool radix_rank(const double* values, std::int32_t n, std::int32_t offset,
                              std::int32_t stride, std::int32_t* ranks);

class RadixOrder {
 public:
  // Makes room for columns of up to count values, once; false when no memory.
  [[nodiscard]] bool reserve(std::size_t count);

  // order[r] = the position in values[0, n) of the element of rank r (the inverse of
  // rank_values' ranks). False, writing nothing, when a value is NaN or n exceeds the
  // count reserved; n <= 0 writes nothing.
  [[nodiscard]] bool sort_order(const double* values, std::int32_t n, std::int32_t* order);

  // ranks[0, n) as rank_values(values, n, 0, 1, ranks) writes them; false as sort_order.
  [[nodiscard]] bool rank(const double* values, std::int32_t n, std::int32_t* ranks);

 private:
  std::size_t capacity_ = 0;
  WorkArray<std::uint64_t> keys_[2];
  WorkArray<std::int32_t> positions_[2];
  WorkArray<std::uint32_t> counts_;
};

}  // namespace olvaren

#endif
