#include "engine/evaluation/text_cursor.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <system_error>

#include "engine/common/number_text.h"

namespace olvaren {
namespace {

bool is_white(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// The position of the first character at or after i that is not white space.
// Difference lines are mostly blanks: runs of eight are passed at once.
inline std::size_t skip_white_from(const char* text, std::size_t length, std::size_t i) {
  while (i + 8 <= length) {
    std::uint64_t word = 0;
    std::memcpy(&word, text + i, 8);
    if (word != 0x2020202020202020ULL) break;
    i += 8;
  }
  while (i < length && is_white(text[i])) ++i;
  return i;
}

// Reads a run of 1 to 18 digits at text[i] followed by white space or the end,
// and moves i past it and the white space after it.
inline bool take_plain_integer(const char* text, std::size_t length, std::size_t& i,
                               std::int64_t& value) {
  std::size_t j = i;
  std::int64_t magnitude = 0;
  while (j < length && is_digit(text[j])) {
    // A 19th digit could overflow; such a number takes the general reader.
    if (j - i == 18) return false;
    magnitude = magnitude * 10 + (text[j] - '0');
    ++j;
  }
  if (j == i || (j < length && !is_white(text[j]))) return false;
  value = magnitude;
  i = skip_white_from(text, length, j);
  return true;
}

// Reads a plain decimal or the word "." at text[i] followed by white space or the
// end, and moves i past it and the white space after it.
inline bool take_plain_value(const char* text, std::size_t length, std::size_t& i, double& value,
                             double word_value) {
  std::size_t used = 0;
  if (read_plain_decimal(text + i, length - i, value, used)) {
    used += i;
  } else if (text[i] == '.') {
    value = word_value;
    used = i + 1;
  } else {
    return false;
  }
  if (used < length && !is_white(text[used])) return false;
  i = skip_white_from(text, length, used);
  return true;
}

// take_plain_value, and a decimal of more digits or with an exponent as read_real
// reads it with from_chars, when it is followed by white space or the end and its
// value is finite.
inline bool take_decimal_value(const char* text, std::size_t length, std::size_t& i, double& value,
                               double word_value) {
  if (take_plain_value(text, length, i, value, word_value)) return true;
  const char* first = text + i;
  const char* const end = text + length;
  const char* first_digit = *first == '-' ? first + 1 : first;
  if (first_digit >= end || !(is_digit(*first_digit) || *first_digit == '.')) return false;
  double read = 0.0;
  const auto result = std::from_chars(first, end, read, std::chars_format::general);
  if (result.ec != std::errc() || !std::isfinite(read)) return false;
  if (result.ptr < end && !is_white(*result.ptr)) return false;
  value = read;
  i = skip_white_from(text, length, static_cast<std::size_t>(result.ptr - text));
  return true;
}

}  // namespace

TextStatus TextCursor::skip_white() {
  for (;;) {
    if (has_line_) {
      position_ = skip_white_from(line_.text, line_.length, position_);
      if (position_ < line_.length) return TextStatus::kOk;
      has_line_ = false;
    }
    const ReadStatus status = reader_.next_line(line_);
    if (status == ReadStatus::kNoMemory) return TextStatus::kNoMemory;
    if (status == ReadStatus::kEnd) return TextStatus::kEnd;
    has_line_ = true;
    position_ = 0;
  }
}

TextStatus TextCursor::read_line(std::string_view& text) {
  if (after_number_) {
    // The white space after a number, line ends included, belongs to the number.
    after_number_ = false;
    const TextStatus status = skip_white();
    if (status != TextStatus::kOk) return status;
  }
  if (!has_line_) {
    const ReadStatus status = reader_.next_line(line_);
    if (status == ReadStatus::kNoMemory) return TextStatus::kNoMemory;
    if (status == ReadStatus::kEnd) return TextStatus::kEnd;
    position_ = 0;
  }
  has_line_ = false;
  text = std::string_view(line_.text + position_, line_.length - position_);
  return TextStatus::kOk;
}

TextStatus TextCursor::skip_line() {
  std::string_view ignored;
  return read_line(ignored);
}

TextStatus TextCursor::read_real(double& value) {
  const TextStatus status = skip_white();
  if (status != TextStatus::kOk) return status;
  const char* text = line_.text + position_;
  const char* const end = line_.text + line_.length;
  std::size_t used = 0;
  if (read_plain_decimal(text, line_.length - position_, value, used)) {
    position_ += used;
    after_number_ = true;
    return TextStatus::kOk;
  }
  // Other decimal numbers go straight to from_chars; a plus sign, a magnitude out
  // of the double range and the words from_chars would take for numbers ("inf",
  // "nan") go the long way.
  const char* first_digit = *text == '-' ? text + 1 : text;
  if (first_digit < end && (is_digit(*first_digit) || *first_digit == '.')) {
    const auto result = std::from_chars(text, end, value, std::chars_format::general);
    if (result.ec == std::errc()) {
      position_ += static_cast<std::size_t>(result.ptr - text);
      after_number_ = true;
      return TextStatus::kOk;
    }
  }
  const std::size_t length = number_prefix_length(text, line_.length - position_);
  if (length == 0 || !read_number_prefix(text, length, value)) return TextStatus::kNotNumber;
  position_ += length;
  after_number_ = true;
  return TextStatus::kOk;
}

TextStatus TextCursor::take_integer(std::int64_t& value) {
  const TextStatus status = skip_white();
  if (status != TextStatus::kOk) return status;
  const char* first = line_.text + position_;
  const char* last = line_.text + line_.length;
  const char* digits = first;
  bool negative = false;
  if (digits < last && (*digits == '+' || *digits == '-')) {
    negative = *digits == '-';
    ++digits;
  }
  const char* end = digits;
  while (end < last && is_digit(*end)) ++end;
  if (end == digits) return TextStatus::kNotNumber;
  std::int64_t magnitude = 0;
  if (end - digits <= 18) {
    for (const char* d = digits; d < end; ++d) magnitude = magnitude * 10 + (*d - '0');
  } else {
    const auto result = std::from_chars(digits, end, magnitude);
    if (result.ec == std::errc::result_out_of_range)
      magnitude = std::numeric_limits<std::int64_t>::max();
  }
  value = negative ? -magnitude : magnitude;
  position_ += static_cast<std::size_t>(end - first);
  return TextStatus::kOk;
}

TextStatus TextCursor::read_integer(std::int64_t& value) {
  const TextStatus status = take_integer(value);
  if (status == TextStatus::kOk) after_number_ = true;
  return status;
}

TextStatus TextCursor::read_leading_integer(std::int64_t& value) {
  const TextStatus status = take_integer(value);
  after_number_ = false;
  return status;
}

TextStatus TextCursor::skip_word() {
  const TextStatus status = skip_white();
  if (status != TextStatus::kOk) return status;
  while (position_ < line_.length && !is_white(line_.text[position_])) ++position_;
  after_number_ = true;
  return TextStatus::kOk;
}

TextStatus TextCursor::read_plain_record(std::int64_t& first_integer, std::int64_t& second_integer,
                                         double& first_value, double& second_value,
                                         double word_value) {
  const TextStatus status = skip_white();
  if (status != TextStatus::kOk) return status;
  const char* text = line_.text;
  const std::size_t length = line_.length;
  std::size_t i = position_;
  std::int64_t a = 0;
  std::int64_t b = 0;
  double x = 0.0;
  double y = 0.0;
  // A field that ends the line leaves i at the line end, where the next field is missing.
  if (!take_plain_integer(text, length, i, a) || i >= length ||
      !take_plain_integer(text, length, i, b) || i >= length ||
      !take_plain_value(text, length, i, x, word_value) || i >= length ||
      !take_plain_value(text, length, i, y, word_value)) {
    return TextStatus::kNotNumber;
  }
  first_integer = a;
  second_integer = b;
  first_value = x;
  second_value = y;
  position_ = i;
  after_number_ = true;
  return TextStatus::kOk;
}

long TextCursor::line_start_offset() const {
  if (has_line_ || after_number_) return -1;
  return reader_.unread_offset();
}

bool TextCursor::restart_at(long offset) {
  has_line_ = false;
  after_number_ = false;
  position_ = 0;
  return reader_.seek(offset);
}

std::size_t read_plain_records(const char* text, std::size_t length, double word_value,
                               PlainRecord* records, std::size_t capacity, std::size_t& stop) {
  std::size_t count = 0;
  std::size_t line_start = 0;
  while (line_start < length) {
    // A line as the line reader gives it: up to its LF, without a CR before it.
    const void* newline = std::memchr(text + line_start, '\n', length - line_start);
    const std::size_t next_line =
        newline == nullptr ? length
                           : static_cast<std::size_t>(static_cast<const char*>(newline) - text) + 1;
    std::size_t line_end = newline == nullptr ? length : next_line - 1;
    if (line_end > line_start && text[line_end - 1] == '\r') --line_end;
    const char* line = text + line_start;
    const std::size_t line_length = line_end - line_start;
    std::size_t i = skip_white_from(line, line_length, 0);
    while (i < line_length) {
      if (count == capacity) {
        stop = line_start + i;
        return count;
      }
      PlainRecord& record = records[count];
      std::size_t j = i;
      if (!take_plain_integer(line, line_length, j, record.first_integer) || j >= line_length ||
          !take_plain_integer(line, line_length, j, record.second_integer) || j >= line_length ||
          !take_decimal_value(line, line_length, j, record.first_value, word_value) ||
          j >= line_length ||
          !take_decimal_value(line, line_length, j, record.second_value, word_value)) {
        stop = line_start + i;
        return count;
      }
      ++count;
      i = j;
    }
    line_start = next_line;
  }
  stop = length;
  return count;
}

}  // namespace olvaren
