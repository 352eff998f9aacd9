// How one delimited data line becomes the values of one record: the rules that
// the comparison engine and the summary statistics engine share.
#ifndef OLVAREN_ENGINE_COMMON_RECORDS_H
#define OLVAREN_ENGINE_COMMON_RECORDS_H

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "engine/common/codes.h"

namespace olvaren {

// Delineator codes as the engines take them. A negative code is free format
// (comparison engine only).
inline constexpr std::int32_t kBlank = code(Delineator::kBlank);
inline constexpr std::int32_t kTab = code(Delineator::kTab);
inline constexpr std::int32_t kComma = code(Delineator::kComma);

// The character a delineator code 0, 1 or 2 names.
[[nodiscard]] constexpr char delineator_char(std::int32_t delin) {
  return delin == kTab ? '\t' : (delin == kComma ? ',' : ' ');
}

// The characters whose presence makes a field numeric.
enum class DigitSet {
  kDigits,         // "0123456789"
  kDigitsOrPoint,  // ".0123456789"
};

enum class RecordStatus { kOk, kTooFewFields };

// Replaces every delineator inside a double-quoted stretch of the line by '_',
// so that it no longer splits a field. 1 when a quote has no closing quote
// (unbalanced quotes), else 0.
[[nodiscard]] int mask_quoted(char* line, std::size_t length, std::int32_t delin);

// Walks the fields of one line (after mask_quoted) as parse_record takes them:
// split at each delineator from the left; with the blank delineator an empty
// field is skipped, so runs of blanks count as one separator; the text after
// the last delineator is the last field and is never skipped.
class FieldCursor {
 public:
  FieldCursor(const char* line, std::size_t length, std::int32_t delin)
      : next_(line),
        end_(line + length),
        delimiter_(delineator_char(delin)),
        blank_(delin == kBlank) {}

  // The next field that takes a value slot; false when the line has no more.
  [[nodiscard]] bool next(const char*& field, std::size_t& length) {
    while (next_ != nullptr) {
      const char* stop = static_cast<const char*>(
          std::memchr(next_, delimiter_, static_cast<std::size_t>(end_ - next_)));
      field = next_;
      if (stop == nullptr) {
        length = static_cast<std::size_t>(end_ - next_);
        next_ = nullptr;
        return true;
      }
      length = static_cast<std::size_t>(stop - next_);
      next_ = stop + 1;
      if (length > 0 || !blank_) return true;
    }
    return false;
  }

 private:
  const char* next_;  // null once the last field has been taken
  const char* end_;
  char delimiter_;
  bool blank_;
};

// The value of one field: the missing marker when it holds no character of the
// digit set, else its leading number, or 0 when its text does not begin with
// one (‹x12›, a quoted ‹"12"›, a lone ‹.›).
[[nodiscard]] double field_value(const char* field, std::size_t length, DigitSet digits);

// Fills values[0, num_vars) from one line without its line end. inner_digits is
// the digit set of every field but the last, which always uses kDigits. An
// empty field is skipped with the blank delineator and missing otherwise; a
// field without a digit is missing. Fields beyond num_vars are ignored; a line
// whose last field lands before slot num_vars - 1, or whose first byte is NUL,
// has too few fields.
[[nodiscard]] RecordStatus parse_record(const char* line, std::size_t length, std::int32_t delin,
                                        std::int32_t num_vars, DigitSet inner_digits,
                                        double* values);

// The status parse_record would give for the line, found without converting
// any field: two byte-identical lines read with one delineator hold equal
// values, so only their field count needs checking.
[[nodiscard]] RecordStatus check_record_fields(const char* line, std::size_t length,
                                               std::int32_t delin, std::int32_t num_vars);

}  // namespace olvaren

#endif
