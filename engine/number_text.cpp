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

}  // namespace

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
