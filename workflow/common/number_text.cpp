#include "workflow/common/number_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <system_error>

namespace olvaren::shell {
namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// The real's digits without the sign's blank: "5", "-.5", "1E+20".
std::string real_digits(double value) {
  if (value == 0.0) return "0";  // also for -0
  // to_chars writes what "%.15G" writes, whatever the user's locale.
  char buffer[40];
  const auto result =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 15);
  std::string text(buffer, result.ptr);
  for (char& c : text) {
    if (c == 'e') c = 'E';
  }
  if (text.rfind("0.", 0) == 0) text.erase(0, 1);
  if (text.rfind("-0.", 0) == 0) text.erase(1, 1);
  return text;
}

// The number that starts text, in the form from_chars reads: no leading "+",
// "e" for the exponent. Empty when no number starts it.
std::string leading_number(const std::string& text) {
  std::string number;
  std::size_t i = 0;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    if (text[i] == '-') number += '-';
    ++i;
  }
  std::size_t digits = 0;
  while (i < text.size() && is_digit(text[i])) {
    number += text[i++];
    ++digits;
  }
  if (i < text.size() && text[i] == '.') {
    number += text[i++];
    while (i < text.size() && is_digit(text[i])) {
      number += text[i++];
      ++digits;
    }
  }
  if (digits == 0) return {};
  if (i < text.size() && (text[i] == 'E' || text[i] == 'e' || text[i] == 'D' || text[i] == 'd')) {
    std::size_t j = i + 1;
    std::string exponent = "e";
    if (j < text.size() && (text[j] == '+' || text[j] == '-')) exponent += text[j++];
    if (j < text.size() && is_digit(text[j])) {
      while (j < text.size() && is_digit(text[j])) exponent += text[j++];
      number += exponent;
    }
  }
  return number;
}

// Whether the magnitude of a number in the form of leading_number() is below 1,
// judged from its digits and exponent (for numbers beyond the double range).
bool below_one(const std::string& number) {
  const std::size_t mark = number.find('e');
  const std::string mantissa = number.substr(0, mark);
  long exponent = 0;
  if (mark != std::string::npos) {
    std::size_t i = mark + 1;
    const bool negative = i < number.size() && number[i] == '-';
    if (i < number.size() && (number[i] == '-' || number[i] == '+')) ++i;
    for (; i < number.size() && exponent < 100000000; ++i)
      exponent = exponent * 10 + (number[i] - '0');
    if (negative) exponent = -exponent;
  }
  const std::size_t point = std::min(mantissa.find('.'), mantissa.size());
  const std::size_t first = mantissa.find_first_of("123456789");
  if (first == std::string::npos) return true;
  // Power of ten of the first significant digit.
  const long order =
      first < point ? static_cast<long>(point - first) - 1 : -static_cast<long>(first - point);
  return order + exponent < 0;
}

}  // namespace

std::string signed_number_text(std::int32_t value) {
  return (value < 0 ? "" : " ") + std::to_string(value);
}

std::string signed_number_text(double value) {
  const std::string digits = real_digits(value);
  return digits.front() == '-' ? digits : " " + digits;
}

std::string number_line(std::int32_t value) { return signed_number_text(value) + " "; }

std::string number_line(double value) { return signed_number_text(value) + " "; }

std::string plain_number_text(std::int32_t value) { return std::to_string(value); }

std::string plain_number_text(double value) {
  std::string digits = real_digits(value);
  const std::size_t point = digits.front() == '-' ? 1 : 0;
  if (point < digits.size() && digits[point] == '.') digits.insert(point, "0");
  return digits;
}

std::optional<double> real_value(std::string_view text) {
  std::string packed;
  packed.reserve(text.size());
  for (const char c : text) {
    if (c != ' ' && c != '\t' && c != '\n') packed += c;
  }
  const std::string number = leading_number(packed);
  if (number.empty()) return 0.0;
  double value = 0.0;
  const auto result = std::from_chars(number.data(), number.data() + number.size(), value);
  if (result.ec == std::errc::result_out_of_range) {
    // Below the smallest double the value is 0; above the largest it cannot be taken.
    if (!below_one(number)) return std::nullopt;
    return 0.0;
  }
  if (result.ec != std::errc()) return 0.0;
  return value;
}

std::optional<std::int32_t> integer_value(std::string_view text) {
  const std::optional<double> value = real_value(text);
  if (!value) return std::nullopt;
  double rounded = std::floor(*value);
  const double fraction = *value - rounded;
  if (fraction > 0.5 || (fraction == 0.5 && std::fmod(rounded, 2.0) != 0.0)) rounded += 1.0;
  if (rounded < -2147483648.0 || rounded > 2147483647.0) return std::nullopt;
  return static_cast<std::int32_t>(rounded);
}

}  // namespace olvaren::shell
