// Number texts at the edges of the double range, and generated ones near them,
// for the tests that hold the readers of numbers to strtod.
#ifndef OLVAREN_TESTS_SUPPORT_NUMBER_TEXTS_H
#define OLVAREN_TESTS_SUPPORT_NUMBER_TEXTS_H

#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

namespace olvaren::testing {

// Subnormals and the halfway points around the smallest one, the smallest
// normal, DBL_MAX and the texts just below and above the point where it rounds
// to infinity, values beyond the range both ways, long mantissas, ties of
// 2^53 + 1, 400 zeros before a digit and after one, huge exponents, exponents
// that take long digit strings back out of the range, signed zeros.
inline std::vector<std::string> edge_number_texts() {
  std::vector<std::string> texts = {
      "4.9406564584124654e-324",
      "4.9e-324",
      "2.4703282292062327e-324",
      "2.4703282292062328e-324",
      "-2.4703282292062328e-324",
      "7.4109846876186982e-324",
      "2.2250738585072011e-308",
      "2.2250738585072014e-308",
      "2.2250738585072012e-308",
      "-2.2250738585072014e-308",
      "1.7976931348623157e308",
      "1.7976931348623158e308",
      "1.7976931348623159e308",
      "-1.7976931348623159e308",
      "1.797693134862315807e308",
      "1.797693134862315808e308",
      "1e308",
      "1e309",
      "-1e309",
      "1e-400",
      "-1e-400",
      "1e-324",
      "2e-324",
      "3e-324",
      "9007199254740993",
      "9007199254740993.000000000000000000001",
      "9007199254740995",
      "123456789012345678901234567890",
      "0.1000000000000000055511151231257827021181583404541015625",
      "0.1000000000000000055511151231257827021181583404541015624",
      "1e999999999999999999999",
      "1e-999999999999999999999",
      "0e999999999999",
      "-0",
      "-0.0",
      "0.000",
      "000123.4500",
      ".5",
      "5.",
      "-.5e-3",
      "1E+2",
      "1e+",
      "1e",
      "12abc",
      "999999999999999",
      "0.00000000000001",
      "-99999999999999.9",
      "1234567890123456",
  };
  texts.push_back("0." + std::string(400, '0') + "1");
  texts.push_back("-0." + std::string(400, '0') + "1");
  texts.push_back("1" + std::string(400, '0'));
  texts.push_back("1" + std::string(308, '0') + ".5");
  texts.push_back("0." + std::string(307, '0') + "22250738585072011");
  texts.push_back("17976931348623158" + std::string(292, '0'));
  texts.push_back("4." + std::string(500, '9') + "e-324");
  // Long digit strings whose exponent takes them back out of the range.
  texts.push_back("1" + std::string(400, '0') + "e-1000");
  texts.push_back("0." + std::string(400, '0') + "1e+1000");
  texts.push_back("1" + std::string(400, '0') + "e-708");
  return texts;
}

// Texts of doubles near the edges (subnormals, the smallest normals, the
// largest finite values, around 1) written with 1 to 40 significant digits,
// now and then with a last digit moved; plain decimals of up to 17 digits with
// leading zeros and a point anywhere; and some signs.
inline std::vector<std::string> generated_number_texts(std::uint32_t seed, int count) {
  std::mt19937_64 random(seed);
  const auto between = [&](std::int64_t low, std::int64_t high) {
    return std::uniform_int_distribution<std::int64_t>(low, high)(random);
  };
  const std::uint64_t edges[] = {0x0000000000000000ULL, 0x0010000000000000ULL,
                                 0x7fefffffffffffffULL, 0x3ff0000000000000ULL};
  std::vector<std::string> texts;
  char buffer[128];
  for (int n = 0; n < count; ++n) {
    std::string text = between(0, 3) == 0 ? "-" : "";
    if (between(0, 2) > 0) {
      const std::uint64_t edge = edges[between(0, 3)];
      const std::uint64_t bits =
          edge == 0x7fefffffffffffffULL ? edge - between(0, 1000) : edge + between(0, 1000);
      std::snprintf(buffer, sizeof buffer, "%.*e", static_cast<int>(between(0, 39)),
                    std::bit_cast<double>(bits));
      std::string digits = buffer;
      const std::size_t exponent = digits.find('e');
      if (between(0, 3) == 0 && exponent > 0) {
        char& last = digits[exponent - 1];
        if (last >= '0' && last <= '9') last = static_cast<char>('0' + between(0, 9));
      }
      text += digits;
    } else {
      const std::int64_t length = between(1, 17);
      const std::int64_t point = between(-1, length);
      for (std::int64_t i = 0; i < length; ++i) {
        if (i == point) text += '.';
        text += static_cast<char>('0' + between(0, 9));
      }
      if (point == length) text += '.';
    }
    texts.push_back(text);
  }
  return texts;
}

// The bits of strtod's value of text, and the length it reads.
struct StrtodReading {
  std::uint64_t bits = 0;
  std::size_t length = 0;
};

inline StrtodReading strtod_reading(const std::string& text) {
  char* end = nullptr;
  const double value = std::strtod(text.c_str(), &end);
  return {std::bit_cast<std::uint64_t>(value), static_cast<std::size_t>(end - text.c_str())};
}

}  // namespace olvaren::testing

#endif
