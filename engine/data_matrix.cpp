#include "engine/data_matrix.h"

#include <cstddef>

#include "engine/records.h"

namespace olvaren {

ErrorPair read_data_matrix(LineReader& reader, std::int32_t num_obs, std::int32_t num_vars,
                           std::int32_t delin, double* matrix) {
  const std::size_t row_length = static_cast<std::size_t>(num_vars);
  double* row = matrix;
  for (std::int32_t i = 0; i < num_obs; ++i, row += row_length) {
    Line line;
    const ReadStatus status = reader.next_line(line);
    if (status == ReadStatus::kNoMemory) return ErrorPair{99, 2};
    if (status != ReadStatus::kOk) return ErrorPair{1, i};
    if (mask_quoted(line.text, line.length, delin) != 0) return ErrorPair{70, i + 1};
    if (parse_record(line.text, line.length, delin, num_vars, DigitSet::kDigitsOrPoint, row) !=
        RecordStatus::kOk) {
      return ErrorPair{53, i + 1};
    }
  }
  return kSuccess;
}

}  // namespace olvaren
