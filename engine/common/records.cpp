#include "engine/common/records.h"

#include <charconv>
#include <cstdint>
#include <cstring>
#include <system_error>

#include "engine/common/number_text.h"
#include "engine/common/values.h"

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

}  // namespace

double field_value(const char* field, std::size_t length, DigitSet digits) {
  double value = 0.0;
  // A number holds a digit, so a field that begins with one is numeric.
  std::size_t used = 0;
  if (read_plain_decimal(field, length, value, used)) return value;
  // Other fields that begin with their number: from_chars takes the same
  // longest prefix (digits, point, fraction, exponent) that the general rule
  // below takes; a number beyond the double range goes the long way.
  if (length > 0) {
    const char lead = field[0] == '-' && length > 1 ? field[1] : field[0];
    if ((lead >= '0' && lead <= '9') || lead == '.') {
      if (std::from_chars(field, field + length, value).ec == std::errc()) return value;
    }
  }
  if (!holds_digit(field, length, digits)) return kMissing;
  if (!read_number_prefix(field, length, value)) return 0.0;
  return value;
}

int mask_quoted(char* line, std::size_t length, std::int32_t delin) {
  const char delimiter = delineator_char(delin);
  char* const end = line + length;
  char* open = static_cast<char*>(std::memchr(line, '"', length));
  while (open != nullptr) {
    char* close =
        static_cast<char*>(std::memchr(open + 1, '"', static_cast<std::size_t>(end - open - 1)));
    if (close == nullptr) return 1;
    for (char* c = open + 1; c < close; ++c) {
      if (*c == delimiter) *c = '_';
    }
    open =
        static_cast<char*>(std::memchr(close + 1, '"', static_cast<std::size_t>(end - close - 1)));
  }
  return 0;
}

RecordStatus parse_record(const char* line, std::size_t length, std::int32_t delin,
                          std::int32_t num_vars, DigitSet inner_digits, double* values) {
  if (num_vars < 1) return RecordStatus::kOk;
  if (length > 0 && line[0] == '\0') return RecordStatus::kTooFewFields;
  const DigitSet digits = delin == kBlank ? DigitSet::kDigits : inner_digits;
  const char* const end = line + length;
  FieldCursor fields(line, length, delin);
  const char* field = nullptr;
  std::size_t field_length = 0;
  for (std::int32_t slot = 0; slot < num_vars; ++slot) {
    if (!fields.next(field, field_length)) return RecordStatus::kTooFewFields;
    // The last field of the line uses the plain digit set.
    const bool last = field + field_length == end;
    values[slot] = field_length == 0
                       ? kMissing
                       : field_value(field, field_length, last ? DigitSet::kDigits : digits);
  }
  return RecordStatus::kOk;
}

RecordStatus check_record_fields(const char* line, std::size_t length, std::int32_t delin,
                                 std::int32_t num_vars) {
  if (num_vars < 1) return RecordStatus::kOk;
  if (length > 0 && line[0] == '\0') return RecordStatus::kTooFewFields;
  FieldCursor fields(line, length, delin);
  const char* field = nullptr;
  std::size_t field_length = 0;
  for (std::int32_t slot = 0; slot < num_vars; ++slot) {
    if (!fields.next(field, field_length)) return RecordStatus::kTooFewFields;
  }
  return RecordStatus::kOk;
}

}  // namespace olvaren
