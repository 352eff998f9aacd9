// parse_record for lines held in a buffer with room behind them: each field is
// split and converted in one pass over its bytes, eight at a time, instead of a
// search for its delineator and a conversion after it.
#ifndef OLVAREN_ENGINE_COMMON_PADDED_RECORD_H
#define OLVAREN_ENGINE_COMMON_PADDED_RECORD_H

#include <cstddef>
#include <cstdint>

#include "engine/common/records.h"

namespace olvaren {

// The bytes that must be readable after the end of a line given to
// parse_padded_record; what they hold does not matter.
inline constexpr std::size_t kRecordPadding = 64;

// parse_record with the value of slot v written to values[v * stride]: the
// same status and the same values, bit for bit. line[length, length +
// kRecordPadding) must be readable.
[[nodiscard]] RecordStatus parse_padded_record(const char* line, std::size_t length,
                                               std::int32_t delin, std::int32_t num_vars,
                                               DigitSet inner_digits, double* values,
                                               std::size_t stride);

}  // namespace olvaren

#endif
