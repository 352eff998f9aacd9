// Conversion of the text of a numeric field to a double, as the data readers do it.
#ifndef OLVAREN_ENGINE_COMMON_NUMBER_TEXT_H
#define OLVAREN_ENGINE_COMMON_NUMBER_TEXT_H

#include <cstddef>
#include <cstdint>

namespace olvaren {

// Length of the longest prefix of text[0, length) of the form: optional sign,
// digits with an optional decimal point and fraction (at least one digit), and
// an optional exponent (e or E, optional sign, digits). 0 when there is none.
[[nodiscard]] std::size_t number_prefix_length(const char* text, std::size_t length);

// Reads that prefix, after leading white space, rounded to the nearest double;
// magnitudes beyond the double range become infinities, below it zeros.
// Returns false (value untouched) when the text does not begin with a number.
[[nodiscard]] bool read_number_prefix(const char* text, std::size_t length, double& value);

// The value of a plain decimal at the start of text[0, length): an optional
// minus sign and at most 15 digits with an optional decimal point, not followed
// by an exponent. It is the common form of a number in a data file and is read
// in one pass, exactly (the nearest double). used receives its length. False,
// with nothing written, for any other text, which read_number_prefix takes.
// Defined here so that the readers of long files have it inline.
[[nodiscard]] inline bool read_plain_decimal(const char* text, std::size_t length, double& value,
                                             std::size_t& used) {
  // Exact powers of ten up to 10^15: each is a double, as is every integer below
  // 2^53, so their quotient is the correctly rounded value of the decimal.
  constexpr double kPowersOfTen[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                     1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
  constexpr int kMostExactDigits = 15;
  const auto is_digit = [](char c) { return c >= '0' && c <= '9'; };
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

}  // namespace olvaren

#endif
