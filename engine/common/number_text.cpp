#include "engine/common/number_text.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <system_error>

namespace olvaren {
namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

bool is_white(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// Whether the number text[first, last) (digits, point, fraction, exponent; no
// sign) lies below 1: the power of ten of its first significant digit, plus its
// exponent, is negative. The exponent stops growing far beyond any count of
// digits a text can hold, so that the sum keeps its sign.
bool below_one(const char* first, const char* last) {
  constexpr std::int64_t kExponentCap = 1'000'000'000'000'000;
  const char* mark = first;
  while (mark < last && *mark != 'e' && *mark != 'E') ++mark;
  std::int64_t exponent = 0;
  if (mark < last) {
    const char* digit = mark + 1;
    const bool negative = digit < last && *digit == '-';
    if (digit < last && (*digit == '-' || *digit == '+')) ++digit;
    for (; digit < last && exponent < kExponentCap; ++digit) {
      exponent = exponent * 10 + (*digit - '0');
    }
    if (negative) exponent = -exponent;
  }
  const char* point = first;
  while (point < mark && *point != '.') ++point;
  const char* significant = first;
  while (significant < mark && (*significant == '0' || *significant == '.')) ++significant;
  if (significant == mark) return true;
  const std::int64_t order =
      significant < point ? (point - significant) - 1 : -(significant - point);
  return order + exponent < 0;
}

}  // namespace

std::size_t number_prefix_length(const char* text, std::size_t length) {
  std::size_t i = 0;
  if (i < length && (text[i] == '+' || text[i] == '-')) ++i;
  std::size_t digits = 0;
  while (i < length && is_digit(text[i])) {
    ++i;
    ++digits;
  }
  if (i < length && text[i] == '.') {
    ++i;
    while (i < length && is_digit(text[i])) {
      ++i;
      ++digits;
    }
  }
  if (digits == 0) return 0;
  if (i < length && (text[i] == 'e' || text[i] == 'E')) {
    std::size_t j = i + 1;
    if (j < length && (text[j] == '+' || text[j] == '-')) ++j;
    if (j < length && is_digit(text[j])) {
      while (j < length && is_digit(text[j])) ++j;
      i = j;
    }
  }
  return i;
}

bool read_number_prefix(const char* text, std::size_t length, double& value) {
  std::size_t start = 0;
  while (start < length && is_white(text[start])) ++start;
  const char* prefix = text + start;
  const std::size_t prefix_length = number_prefix_length(prefix, length - start);
  if (prefix_length == 0) return false;

  // from_chars takes no plus sign; the prefix check above already fixed the form.
  const char* first = prefix;
  const char* last = prefix + prefix_length;
  bool negative = false;
  if (*first == '+' || *first == '-') {
    negative = *first == '-';
    ++first;
  }
  double parsed = 0.0;
  const auto result = std::from_chars(first, last, parsed, std::chars_format::general);
  if (result.ec == std::errc::result_out_of_range) {
    // Out of range: a magnitude above the largest double gives infinity, one
    // below the smallest zero, however the text writes it.
    parsed = below_one(first, last) ? 0.0 : std::numeric_limits<double>::infinity();
  } else if (result.ec != std::errc()) {
    return false;
  }
  value = negative ? -parsed : parsed;
  return true;
}

}  // namespace olvaren
