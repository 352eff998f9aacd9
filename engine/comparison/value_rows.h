// The values of one record of each file during a comparison. The arrays follow
// what the files prove: they start from nothing and grow, by doubling, only as
// far as a line that could hold that many fields, so that a claimed count of
// variables far beyond the files reserves no memory of its own.
#ifndef OLVAREN_ENGINE_COMPARISON_VALUE_ROWS_H
#define OLVAREN_ENGINE_COMPARISON_VALUE_ROWS_H

#include <cstddef>
#include <cstdint>

#include "engine/common/work_array.h"

namespace olvaren {

class ValueRows {
 public:
  explicit ValueRows(std::int32_t num_vars) : num_vars_(static_cast<std::size_t>(num_vars)) {}

  // Makes room for min(needed, num_vars) values in each array, keeping the
  // values already there; false when no memory.
  [[nodiscard]] bool cover(std::size_t needed) {
    return needed <= capacity_ || capacity_ == num_vars_ || grow(needed);
  }

  // Room for the values a delimited line of length bytes can hold: at most one
  // field more than it has bytes.
  [[nodiscard]] bool cover_line(std::size_t length) { return cover(length + 1); }

  [[nodiscard]] double* base() { return base_.data(); }
  [[nodiscard]] double* edits() { return edits_.data(); }

 private:
  [[nodiscard]] bool grow(std::size_t needed);

  std::size_t num_vars_;
  std::size_t capacity_ = 0;
  WorkArray<double> base_;
  WorkArray<double> edits_;
};

}  // namespace olvaren

#endif
