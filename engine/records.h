// How one delimited data line becomes the values of one record: the rules that
// the comparison engine and the summary statistics engine share.
#ifndef OLVAREN_ENGINE_RECORDS_H
#define OLVAREN_ENGINE_RECORDS_H

#include <cstddef>
#include <cstdint>

namespace olvaren {

// Delineator codes: 0 blank, 1 tab, 2 comma. A negative code is free format
// (comparison engine only).
inline constexpr std::int32_t kBlank = 0;
inline constexpr std::int32_t kTab = 1;
inline constexpr std::int32_t kComma = 2;

// The character a delineator code 0, 1 or 2 names.
[[nodiscard]] constexpr char delineator_char(std::int32_t delin) {
  return delin == kTab ? '\t' : (delin == kComma ? ',' : ' ');
}

// The characters whose presence makes a field numeric.
enum class DigitSet {
  kDigits,          // "0123456789"
  kDigitsOrPoint,   // ".0123456789"
};

enum class RecordStatus { kOk, kTooFewFields };

// Replaces every delineator inside a double-quoted stretch of the line by '_',
// so that it no longer splits a field. 1 when a quote has no closing quote
// (unbalanced quotes), else 0.
[[nodiscard]] int mask_quoted(char* line, std::size_t length, std::int32_t delin);

// Fills values[0, num_vars) from one line without its line end. inner_digits is
// the digit set of every field but the last, which always uses kDigits. An
// empty field is skipped with the blank delineator and missing otherwise; a
// field without a digit is missing. Fields beyond num_vars are ignored; a line
// whose last field lands before slot num_vars - 1, or whose first byte is NUL,
// has too few fields.
[[nodiscard]] RecordStatus parse_record(const char* line, std::size_t length,
                                        std::int32_t delin, std::int32_t num_vars,
                                        DigitSet inner_digits, double* values);

// The status parse_record would give for the line, found without converting
// any field: two byte-identical lines read with one delineator hold equal
// values, so only their field count needs checking.
[[nodiscard]] RecordStatus check_record_fields(const char* line, std::size_t length,
                                               std::int32_t delin, std::int32_t num_vars);

}  // namespace olvaren

#endif
