#include "engine/comparison/diff_file.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "engine/common/number_text.h"
#include "engine/common/values.h"
#include "tests/support/temp_dir.h"

namespace olvaren {
namespace {

using olvaren::testing::read_file;
using olvaren::testing::TempDir;

// The lines of a raw string literal with CR LF line ends; the literal's first
// line end (right after the opening delimiter) is not part of the text.
std::string crlf(std::string_view text) {
  if (!text.empty() && text.front() == '\n') text.remove_prefix(1);
  std::string out;
  for (const char c : text) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

// The precision loop as written, for values where 1e16 / |x| stays finite.
int naive_loop(double x) {
  double t = 1e16 / std::fabs(x);
  int n = 0;
  while (t > 10) {
    t = t * 0.1;
    ++n;
  }
  return n;
}

TEST(LoopPrecision, CountsDigitsAsTheWrittenLoop) {
  const std::vector<std::pair<double, int>> cases = {
      {0.0, 0},  {-0.0, 0}, {1.0, 15}, {-1.0, 15}, {100.0, 13}, {123.456, 13},    {0.5, 16},
      {0.1, 16}, {2.5, 15}, {1e15, 0}, {1e16, 0},  {1e300, 0},  {123456789.0, 7},
  };
  for (const auto& [x, expected] : cases) EXPECT_EQ(loop_precision(x), expected) << x;
  for (int k = 0; k <= 15; ++k) {
    EXPECT_EQ(loop_precision(std::pow(10.0, k)), 15 - k) << "10^" << k;
  }
  std::mt19937_64 random(7);
  std::uniform_real_distribution<double> mantissa(1.0, 10.0);
  std::uniform_int_distribution<int> exponent(-270, 300);
  for (int i = 0; i < 20000; ++i) {
    const double x = mantissa(random) * std::pow(10.0, exponent(random));
    ASSERT_EQ(loop_precision(x), naive_loop(x)) << x;
  }
}

// Below about 1e-292, 1e16 / |x| overflows; the loop still ends, near the
// count an unbounded exponent gives (16 - the decimal exponent of x).
TEST(LoopPrecision, EndsForValuesWhoseQuotientOverflows) {
  for (const double x : {1e-281, 1e-300, 3e-310, std::numeric_limits<double>::min(),
                         std::numeric_limits<double>::denorm_min()}) {
    const int expected = 16 - static_cast<int>(std::floor(std::log10(x))) - 1;
    EXPECT_NEAR(loop_precision(x), expected, 1) << x;
    EXPECT_EQ(loop_precision(-x), loop_precision(x));
  }
  // Across the switch to the scaled loop the counts go on without a jump.
  EXPECT_EQ(loop_precision(1e-280), naive_loop(1e-280));
  EXPECT_EQ(loop_precision(0.999999e-280) - loop_precision(1e-279), 1);
}

TEST(SigDigits, RaisesThePrecisionUntilTheValueReadsBack) {
  const std::vector<std::pair<double, int>> cases = {
      {0.0, 0},   {2.5, 15},        {0.1, 16},       {123.456, 13},   {1e16, 0},
      {0.5, 16},  {123456789.0, 9}, {0.1 + 0.2, 17}, {1.0 / 3.0, 16}, {9007199254740993.0, 16},
      {1e-5, 20},
  };
  for (const auto& [x, expected] : cases) EXPECT_EQ(sig_digits(x), expected) << x;
}

// Every value written with its precision reads back, through the data
// reader, as exactly the same double.
TEST(SigDigits, EveryWrittenValueReadsBackExactly) {
  std::mt19937_64 random(11);
  std::uniform_int_distribution<std::uint64_t> bits;
  std::uniform_real_distribution<double> plain(-1e6, 1e6);
  char text[kValueTextCapacity];
  for (int i = 0; i < 50000; ++i) {
    double x = 0.0;
    if (i % 2 == 0) {
      const std::uint64_t pattern = bits(random);
      std::memcpy(&x, &pattern, sizeof x);
      if (!std::isfinite(x)) continue;
    } else {
      x = std::round(plain(random) * 1000.0) / 1000.0;
    }
    const int precision = sig_digits(x);
    ASSERT_GE(precision, loop_precision(x));
    const std::size_t length = format_value(x, precision, 18, text, sizeof text);
    double read_back = 0.0;
    ASSERT_TRUE(read_number_prefix(text, length, read_back)) << std::string(text, length);
    ASSERT_EQ(read_back, x) << std::string(text, length);
  }
}

// Values are written exactly as printf's "%18.*lg" writes them.
TEST(FormatValue, MatchesPrintfGeneralFormat) {
  const std::vector<std::pair<double, int>> cases = {
      {0.0, 0},
      {2.5, 15},
      {-2.5, 15},
      {123456789.0, 7},
      {123456789.0, 9},
      {1e16, 0},
      {1e300, 0},
      {1e-5, 20},
      {0.0001, 16},
      {1e-300, 316},
      {12345678901234567890.0, 17},
      {HUGE_VAL, 0},
      {7.0, 15},
      {0.1, 16},
      {100.0, 13},
  };
  for (const auto& [x, precision] : cases) {
    char expected[1024];
    const int expected_length = std::snprintf(expected, sizeof expected, "%18.*g", precision, x);
    char text[kValueTextCapacity];
    const std::size_t length = format_value(x, precision, 18, text, sizeof text);
    EXPECT_EQ(std::string(text, length),
              std::string(expected, static_cast<std::size_t>(expected_length)));
  }
}

// "%18.*g" of x at the first precision from loop_precision on whose printf
// text reads back as x, or 17.
std::string printf_value(double x, int& precision) {
  char text[1100];
  for (precision = loop_precision(x);; ++precision) {
    std::snprintf(text, sizeof text, "%.*g", precision, x);
    if (precision >= 17 || std::strtod(text, nullptr) == x) break;
  }
  std::snprintf(text, sizeof text, "%18.*g", precision, x);
  return text;
}

// Values with short decimals, with 15 to 17 significant digits, between 0.1
// and 1 (where 16 digits are written), near powers of ten and of any bit
// pattern: each is written as the read-back loop over printf writes it.
TEST(DiffFile, WritesEachValueAtTheFirstPrecisionThatReadsBack) {
  std::mt19937_64 random(19);
  std::uniform_int_distribution<std::uint64_t> bits;
  std::uniform_int_distribution<int> power(-20, 20);
  std::vector<double> values = {
      0.0,       -0.0,     1.0,      0.1,    0.5,   1e15, 1e16, 9007199254740993.0,
      0.1 + 0.2, HUGE_VAL, -1.5e308, 1e-300, 5e-324};
  for (int i = 0; i < 40000; ++i) {
    const double scale = std::pow(10.0, power(random));
    const std::uint64_t pattern = bits(random);
    double any = 0.0;
    std::memcpy(&any, &pattern, sizeof any);
    values.push_back(static_cast<double>(pattern % 10000000) / 100.0);
    values.push_back(static_cast<double>(pattern % 1000000000000000) * scale);
    values.push_back(static_cast<double>(pattern >> 11) / 9007199254740992.0);
    values.push_back(std::nextafter(scale, pattern % 2 == 0 ? 0.0 : HUGE_VAL));
    if (std::isfinite(any)) values.push_back(any);
  }
  char line[kDifferenceLineCapacity];
  for (std::size_t i = 0; i + 1 < values.size(); i += 2) {
    const double a = values[i];
    const double b = values[i + 1];
    int precision_a = 0;
    int precision_b = 0;
    const std::string expected =
        " 7 3 " + printf_value(a, precision_a) + " " + printf_value(b, precision_b) + " \r\n";
    ASSERT_EQ(std::string(line, format_difference(line, 7, 3, a, b)), expected);
    ASSERT_EQ(sig_digits(a), precision_a) << a;
  }
}

std::string written_file(std::int64_t lines, const TempDir& dir) {
  DiffFile diff;
  const std::string path = dir.path("diff.txt");
  EXPECT_TRUE(diff.create(path.c_str()));
  diff.write_placeholders();
  for (std::int64_t i = 0; i < lines; ++i) diff.write_difference(1, 2, 1.0, 2.0);
  EXPECT_EQ(diff.count(), lines);
  EXPECT_TRUE(diff.finish());
  return read_file(path);
}

TEST(DiffFile, WritesTheThreeFormsAndTheCountOverThePlaceholders) {
  const TempDir dir;
  const std::string path = dir.path("diff.txt");
  DiffFile diff;
  ASSERT_TRUE(diff.create(path.c_str()));
  diff.write_placeholders();
  diff.write_difference(1, 2, 0.0, 2.5);
  diff.write_difference(3, 1, kMissing, 3.0);
  diff.write_difference(12, 40, -123.456, kMissing);
  diff.write_difference(2147483647, 6, 123456789.0, 0.30000000000000004);
  ASSERT_TRUE(diff.finish());
  EXPECT_EQ(read_file(path), crlf(R"(
<Number of Edits>
 4              
<Start of Edits>
 1 2                  0                2.5 
 3 1 .                   3 
 12 40           -123.456 .  
 2147483647 6          123456789 0.30000000000000004 
<End of Edits>)"));
}

TEST(DiffFile, CountLineKeepsThePlaceholderWidth) {
  const TempDir dir;
  const std::vector<std::pair<std::int64_t, std::string>> cases = {
      {0, " 0              "}, {7, " 7              "}, {1234, " 1234           "}};
  for (const auto& [lines, count_line] : cases) {
    const std::string file = written_file(lines, dir);
    ASSERT_EQ(count_line.size(), 16u);
    EXPECT_EQ(file.substr(0, 19 + 18), "<Number of Edits>\r\n" + count_line + "\r\n");
    EXPECT_EQ(file.substr(file.size() - 14), "<End of Edits>");
  }
  EXPECT_EQ(written_file(0, dir), crlf(R"(
<Number of Edits>
 0              
<Start of Edits>
<End of Edits>)"));
}

TEST(DiffFile, AFailedWriteIsReportedAndLeavesNoCount) {
  DiffFile diff;
  ASSERT_TRUE(diff.create("/dev/full"));
  diff.write_placeholders();
  diff.write_difference(1, 1, 1.0, 2.0);
  EXPECT_FALSE(diff.finish());
}

}  // namespace
}  // namespace olvaren
