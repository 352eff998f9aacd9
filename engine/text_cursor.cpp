#include "engine/text_cursor.h"

#include <charconv>
#include <cstring>
#include <limits>
#include <system_error>

#include "engine/number_text.h"

namespace olvaren {
namespace {

bool is_white(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

TextStatus TextCursor::skip_white() {
  for (;;) {
    if (has_line_) {
      // Difference lines are mostly blanks: runs of eight are passed at once.
      const char* text = line_.text;
      while (position_ + 8 <= line_.length) {
        std::uint64_t word = 0;
        std::memcpy(&word, text + position_, 8);
        if (word != 0x2020202020202020ULL) break;
        position_ += 8;
      }
      while (position_ < line_.length && is_white(text[position_])) ++position_;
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
    if (result.ec == std::errc::result_out_of_range) magnitude = std::numeric_limits<std::int64_t>::max();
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

}  // namespace olvaren
