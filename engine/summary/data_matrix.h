// Filling the data matrix of the summary statistics engine from the lines of
// the data file.
#ifndef OLVAREN_ENGINE_SUMMARY_DATA_MATRIX_H
#define OLVAREN_ENGINE_SUMMARY_DATA_MATRIX_H

#include <cstddef>
#include <cstdint>

#include "engine/common/error_pair.h"
#include "engine/common/line_reader.h"
#include "engine/common/work_array.h"

namespace olvaren {

// The data by variable: observation i of variable v at v * rows() + i, so that
// each variable's column is contiguous. It holds room for rows() observations
// and grows, by doubling up to num_obs, as the lines read prove more needed;
// once num_obs observations are in, rows() is num_obs.
class DataMatrix {
 public:
  // num_obs and num_vars are at least 1.
  DataMatrix(std::int32_t num_obs, std::int32_t num_vars)
      : num_obs_(static_cast<std::size_t>(num_obs)),
        num_vars_(static_cast<std::size_t>(num_vars)) {}

  // Room for min(rows, num_obs) observations (at least one); false when no
  // memory or when num_obs observations would not fit in a size_t of bytes.
  [[nodiscard]] bool allocate(std::size_t rows);
  // Room for twice the observations, up to num_obs, keeping the first filled
  // of each column.
  [[nodiscard]] bool grow(std::size_t filled);

  [[nodiscard]] std::size_t rows() const { return rows_; }
  [[nodiscard]] double* data() { return block_.data(); }
  [[nodiscard]] const double* data() const { return block_.data(); }

 private:
  std::size_t num_obs_;
  std::size_t num_vars_;
  std::size_t rows_ = 0;
  WorkArray<double> block_;
};

// The observations a data file of length bytes can hold, num_vars fields to a
// line (each but the last ends with a line end): at most one more than
// length / num_vars; a few thousand when the length cannot be told (-1), and
// never more than num_obs.
[[nodiscard]] std::size_t rows_a_file_holds(long length, std::int32_t num_obs,
                                            std::int32_t num_vars);

// Reads num_obs lines into matrix, growing it as needed; row is work space for
// one line's num_vars values. It uses the summary statistics digit sets ("."
// counts as a digit in the inner fields of tab- and comma-delimited lines).
// Lines after the num_obs-th are not read. (1, k) the file ends after k
// complete observations; (70, i) observation i holds an unbalanced double
// quote; (53, i) it has fewer fields than variables; (99, 2) no memory for the
// line buffer; (99, 1) none for a larger matrix.
[[nodiscard]] ErrorPair read_data_matrix(LineReader& reader, std::int32_t num_obs,
                                         std::int32_t num_vars, std::int32_t delin, double* row,
                                         DataMatrix& matrix);

}  // namespace olvaren

#endif
