#include "engine/number_text.h"

#include <charconv>
#include <cstdint>
#include <cmath>
#include <limits>
#include <system_error>

namespace olvaren {
namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

bool is_white(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// Exact powers of ten up to 10^15: each is a double, as is every integer below
// 2^53, so their quotient is the correctly rounded value of the decimal.
constexpr double kPowersOfTen[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                   1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
constexpr int kMostExactDigits = 15;

}  // namespace

bool read_plain_decimal(const char* text, std::size_t length, double& value, std::size_t& used) {
  std::size_t i = 0;
  const bool negative = length > 0 && text[0] == '-';
  if (negative) ++i;
  std::uint64_t mantissa = 0;
  int digits = 0;
  int fraction_digits = 0;
  for (; i < length && is_digit(text[i]); ++i, ++digits) {
    mantissa = mantissa * 10 + static_cast<std::uint64_t>(text[i] - '0');
  }
  if (i < length && text[i] == '.') {
    for (++i; i < length && is_digit(text[i]); ++i, ++digits, ++fraction_digits) {
      mantissa = mantissa * 10 + static_cast<std::uint64_t>(text[i] - '0');
    }
  }
  if (digits == 0 || digits > kMostExactDigits) return false;
  if (i < length && (text[i] == 'e' || text[i] == 'E')) return false;
  const double magnitude = static_cast<double>(mantissa) / kPowersOfTen[fraction_digits];
  value = negative ? -magnitude : magnitude;
  used = i;
  return true;
}

std::size_t number_prefix_length(const char* text, std::size_t length) {
  std::size_t i = 0;
  if (i < length && (text[i] == '+' || text[i] == '-')) ++i;
  std::size_t digits = 0;
  while (i < length && is_digit(text[i])) { ++i; ++digits; }
  if (i < length && text[i] == '.') {
    ++i;
    while (i < length && is_digit(text[i])) { ++i; ++digits; }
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
    // Out of range: an overflowing exponent gives infinity, an underflowing one zero.
    const char* mark = first;
    while (mark < last && *mark != 'e' && *mark != 'E') ++mark;
    const bool tiny = mark < last && mark + 1 < last && mark[1] == '-';
    parsed = tiny ? 0.0 : std::numeric_limits<double>::infinity();
  } else if (result.ec != std::errc()) {
    return false;
  }
  value = negative ? -parsed : parsed;
  return true;
}

}  // namespace olvaren
