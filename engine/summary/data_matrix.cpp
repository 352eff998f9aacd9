#include "engine/summary/data_matrix.h"

#include <cstdint>
#include <cstring>
#include <utility>

#include "engine/common/codes.h"
#include "engine/common/records.h"

namespace olvaren {
namespace {

// The first rows of a file whose length cannot be told, such as a pipe.
constexpr std::size_t kUntoldRows = 4096;

}  // namespace

bool DataMatrix::allocate(std::size_t rows) {
  if (rows > num_obs_) rows = num_obs_;
  if (rows == 0) rows = 1;
  rows_ = 0;
  // A matrix of every claimed observation must fit in memory's addresses, so
  // that it can grow to it.
  if (num_obs_ > SIZE_MAX / sizeof(double) / num_vars_) return false;
  if (!block_.allocate_for_overwrite(rows * num_vars_)) return false;
  rows_ = rows;
  return true;
}

bool DataMatrix::grow(std::size_t filled) {
  const std::size_t rows = rows_ > num_obs_ / 2 ? num_obs_ : rows_ * 2;
  WorkArray<double> grown;
  if (!grown.allocate_for_overwrite(rows * num_vars_)) return false;
  for (std::size_t v = 0; v < num_vars_; ++v) {
    std::memcpy(grown.data() + v * rows, data() + v * rows_, filled * sizeof(double));
  }
  block_ = std::move(grown);
  rows_ = rows;
  return true;
}

std::size_t rows_a_file_holds(long length, std::int32_t num_obs, std::int32_t num_vars) {
  const auto claimed = static_cast<std::size_t>(num_obs);
  const std::size_t held =
      length < 0 ? kUntoldRows
                 : static_cast<std::size_t>(length) / static_cast<std::size_t>(num_vars) + 1;
  return held < claimed ? held : claimed;
}

ErrorPair read_data_matrix(LineReader& reader, std::int32_t num_obs, std::int32_t num_vars,
                           std::int32_t delin, double* row, DataMatrix& matrix) {
  for (std::int32_t i = 0; i < num_obs; ++i) {
    Line line;
    const ReadStatus status = reader.next_line(line);
    if (status == ReadStatus::kNoMemory) return ErrorPair{code(SummaryCode::kNoMemory), 2};
    if (status != ReadStatus::kOk) return ErrorPair{code(SummaryCode::kDataFile), i};
    if (mask_quoted(line.text, line.length, delin) != 0)
      return ErrorPair{code(SummaryCode::kUnbalancedQuote), i + 1};
    if (parse_record(line.text, line.length, delin, num_vars, DigitSet::kDigitsOrPoint, row) !=
        RecordStatus::kOk) {
      return ErrorPair{code(SummaryCode::kTooFewFields), i + 1};
    }
    const auto filled = static_cast<std::size_t>(i);
    if (filled == matrix.rows() && !matrix.grow(filled))
      return ErrorPair{code(SummaryCode::kNoMemory), 1};
    const std::size_t column_length = matrix.rows();
    double* cell = matrix.data() + filled;
    for (std::int32_t v = 0; v < num_vars; ++v, cell += column_length) *cell = row[v];
  }
  return kSuccess;
}

}  // namespace olvaren
