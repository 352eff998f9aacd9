#include "engine/records.h"

#include <cstring>

#include "engine/number_text.h"
#include "engine/values.h"

namespace olvaren {
namespace {

bool holds_digit(const char* field, std::size_t length, DigitSet digits) {
  for (std::size_t i = 0; i < length; ++i) {
    const char c = field[i];
    if (c >= '0' && c <= '9') return true;
    if (c == '.' && digits == DigitSet::kDigitsOrPoint) return true;
  }
  return false;
}

// A field holding a digit converts to its leading number, or to 0 when its text
// does not begin with one (‹x12›, a quoted ‹"12"›, a lone ‹.›).
double field_value(const char* field, std::size_t length, DigitSet digits) {
  if (!holds_digit(field, length, digits)) return kMissing;
  double value = 0.0;
  if (!read_number_prefix(field, length, value)) return 0.0;
  return value;
}

}  // namespace

int mask_quoted(char* line, std::size_t length, std::int32_t delin) {
  const char delimiter = delineator_char(delin);
  char* const end = line + length;
  char* open = static_cast<char*>(std::memchr(line, '"', length));
  while (open != nullptr) {
    char* close = static_cast<char*>(std::memchr(open + 1, '"', static_cast<std::size_t>(end - open - 1)));
    if (close == nullptr) return 1;
    for (char* c = open + 1; c < close; ++c) {
      if (*c == delimiter) *c = '_';
    }
    open = static_cast<char*>(std::memchr(close + 1, '"', static_cast<std::size_t>(end - close - 1)));
  }
  return 0;
}

RecordStatus parse_record(const char* line, std::size_t length, std::int32_t delin,
                          std::int32_t num_vars, DigitSet inner_digits, double* values) {
  if (num_vars < 1) return RecordStatus::kOk;
  if (length > 0 && line[0] == '\0') return RecordStatus::kTooFewFields;
  const char delimiter = delineator_char(delin);
  const bool blank = delin == kBlank;
  const DigitSet digits = blank ? DigitSet::kDigits : inner_digits;
  const char* const end = line + length;

  std::int32_t slot = 0;
  const char* field = line;
  for (;;) {
    const char* stop = static_cast<const char*>(
        std::memchr(field, delimiter, static_cast<std::size_t>(end - field)));
    if (stop == nullptr) break;
    const std::size_t field_length = static_cast<std::size_t>(stop - field);
    if (field_length == 0 && blank) {
      // Runs of blanks count as one separator; leading blanks are ignored.
    } else {
      values[slot++] = field_length == 0 ? kMissing : field_value(field, field_length, digits);
      if (slot == num_vars) return RecordStatus::kOk;
    }
    field = stop + 1;
  }
  // The last field is never skipped, and uses the plain digit set.
  values[slot] = field_value(field, static_cast<std::size_t>(end - field), DigitSet::kDigits);
  return slot == num_vars - 1 ? RecordStatus::kOk : RecordStatus::kTooFewFields;
}

RecordStatus check_record_fields(const char* line, std::size_t length, std::int32_t delin,
                                 std::int32_t num_vars) {
  if (num_vars < 1) return RecordStatus::kOk;
  if (length > 0 && line[0] == '\0') return RecordStatus::kTooFewFields;
  const char delimiter = delineator_char(delin);
  const bool blank = delin == kBlank;
  const char* const end = line + length;

  std::int32_t slot = 0;
  const char* field = line;
  for (;;) {
    const char* stop = static_cast<const char*>(
        std::memchr(field, delimiter, static_cast<std::size_t>(end - field)));
    if (stop == nullptr) break;
    if (stop != field || !blank) {
      if (++slot == num_vars) return RecordStatus::kOk;
    }
    field = stop + 1;
  }
  return slot == num_vars - 1 ? RecordStatus::kOk : RecordStatus::kTooFewFields;
}

}  // namespace olvaren
