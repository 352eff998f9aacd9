#include "engine/text_cursor.h"

#include <charconv>
#include <limits>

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
      while (position_ < line_.length && is_white(line_.text[position_])) ++position_;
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
  const std::size_t length = number_prefix_length(text, line_.length - position_);
  if (length == 0 || !read_number_prefix(text, length, value)) return TextStatus::kNotNumber;
  position_ += length;
  const TextStatus after = skip_white();
  return after == TextStatus::kNoMemory ? after : TextStatus::kOk;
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
  const auto result = std::from_chars(digits, end, magnitude);
  if (result.ec == std::errc::result_out_of_range) magnitude = std::numeric_limits<std::int64_t>::max();
  value = negative ? -magnitude : magnitude;
  position_ += static_cast<std::size_t>(end - first);
  return TextStatus::kOk;
}

TextStatus TextCursor::read_integer(std::int64_t& value) {
  const TextStatus status = take_integer(value);
  if (status != TextStatus::kOk) return status;
  const TextStatus after = skip_white();
  return after == TextStatus::kNoMemory ? after : TextStatus::kOk;
}

TextStatus TextCursor::read_leading_integer(std::int64_t& value) { return take_integer(value); }

TextStatus TextCursor::skip_word() {
  const TextStatus status = skip_white();
  if (status != TextStatus::kOk) return status;
  while (position_ < line_.length && !is_white(line_.text[position_])) ++position_;
  const TextStatus after = skip_white();
  return after == TextStatus::kNoMemory ? after : TextStatus::kOk;
}

}  // namespace olvaren
