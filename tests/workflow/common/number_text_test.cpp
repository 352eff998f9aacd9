// The number texts the front end writes and the value it takes of a text.
#include "workflow/common/number_text.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <string>

namespace {

using namespace olvaren::shell;

TEST(NumberText, SignedIntegerTextHasABlankUnlessNegative) {
  const struct {
    std::int32_t value;
    const char* signed_text;
    const char* line;
    const char* plain;
  } cases[] = {
      {5, " 5", " 5 ", "5"},
      {-5, "-5", "-5 ", "-5"},
      {0, " 0", " 0 ", "0"},
      {250, " 250", " 250 ", "250"},
      {-1, "-1", "-1 ", "-1"},
      {std::numeric_limits<std::int32_t>::min(), "-2147483648", "-2147483648 ", "-2147483648"},
      {std::numeric_limits<std::int32_t>::max(), " 2147483647", " 2147483647 ", "2147483647"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(signed_number_text(c.value), c.signed_text) << c.value;
    EXPECT_EQ(number_line(c.value), c.line) << c.value;
    EXPECT_EQ(plain_number_text(c.value), c.plain) << c.value;
  }
}

TEST(NumberText, RealTexts) {
  const struct {
    double value;
    const char* signed_text;
    const char* plain;
  } cases[] = {
      {0.5, " .5", "0.5"},
      {-0.5, "-.5", "-0.5"},
      {-999.0, "-999", "-999"},
      {0.0, " 0", "0"},
      {-0.0, " 0", "0"},
      {1e20, " 1E+20", "1E+20"},
      {-1e20, "-1E+20", "-1E+20"},
      {123.456, " 123.456", "123.456"},
      {0.1, " .1", "0.1"},
      {1.0 / 3.0, " .333333333333333", "0.333333333333333"},
      {2.0 / 3.0, " .666666666666667", "0.666666666666667"},
      {12345678.9, " 12345678.9", "12345678.9"},
      {999999999999999.0, " 999999999999999", "999999999999999"},
      {1e15, " 1E+15", "1E+15"},
      {0.001, " .001", "0.001"},
      {0.0001, " .0001", "0.0001"},
      {0.00001, " 1E-05", "1E-05"},
      {1.5e-7, " 1.5E-07", "1.5E-07"},
      {2.5e-300, " 2.5E-300", "2.5E-300"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(signed_number_text(c.value), c.signed_text) << c.value;
    EXPECT_EQ(plain_number_text(c.value), c.plain) << c.value;
  }
  EXPECT_EQ(number_line(-999.0), "-999 ");
  EXPECT_EQ(number_line(0.5), " .5 ");
}

TEST(NumberText, ValueOfAText) {
  const struct {
    const char* text;
    std::optional<double> value;
  } cases[] = {
      {"", 0.0},
      {"abc", 0.0},
      {"12abc", 12.0},
      {" 250 ", 250.0},
      {"1 2 3", 123.0},
      {"1\t2\n3", 123.0},
      {"- 5", -5.0},
      {"+7", 7.0},
      {"-.5", -0.5},
      {".", 0.0},
      {"-", 0.0},
      {"1.", 1.0},
      {"1.2.3", 1.2},
      {"1,5", 1.0},
      {"1.5E3", 1500.0},
      {"1.5e3", 1500.0},
      {"1.5D3", 1500.0},
      {"2.5d-2", 0.025},
      {"1E", 1.0},
      {"1E+", 1.0},
      {"1 E 2", 100.0},
      {"\r5", 0.0},  // a carriage return is not ignored
      {"-999", -999.0},
      {"1e308", 1e308},
      {"1e400", std::nullopt},
      {"-1e400", std::nullopt},
      {"1e-400", 0.0},
      {"0.00001e-320", 0.0},
      {"100000000000000000000e-350", 0.0},
      {"0.1e310", std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(real_value(c.text), c.value) << '"' << c.text << '"';
  }
}

TEST(NumberText, IntegerValueRoundsHalvesToEvenWithinThirtyTwoBits) {
  const struct {
    const char* text;
    std::optional<std::int32_t> value;
  } cases[] = {
      {"2.5", 2},
      {"3.5", 4},
      {"-2.5", -2},
      {"-3.5", -4},
      {"2.4999", 2},
      {"2.5001", 3},
      {"0.5", 0},
      {"1.5", 2},
      {"abc", 0},
      {"250", 250},
      {"2147483647", 2147483647},
      {"2147483647.4", 2147483647},
      {"2147483647.5", std::nullopt},
      {"2147483648", std::nullopt},
      {"-2147483648", std::numeric_limits<std::int32_t>::min()},
      {"-2147483648.5", std::numeric_limits<std::int32_t>::min()},
      {"-2147483649", std::nullopt},
      {"1e10", std::nullopt},
      {"1e400", std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(integer_value(c.text), c.value) << '"' << c.text << '"';
  }
}

}  // namespace
