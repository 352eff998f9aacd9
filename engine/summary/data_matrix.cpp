#include "engine/summary/data_matrix.h"

#include <cstddef>

#include "engine/common/codes.h"
#include "engine/common/records.h"

namespace olvaren {

ErrorPair read_data_matrix(LineReader& reader, std::int32_t num_obs, std::int32_t num_vars,
                           std::int32_t delin, double* row, double* matrix) {
  const std::size_t column_length = static_cast<std::size_t>(num_obs);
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
    double* cell = matrix + i;
    for (std::int32_t v = 0; v < num_vars; ++v, cell += column_length) *cell = row[v];
  }
  return kSuccess;
}

}  // namespace olvaren
