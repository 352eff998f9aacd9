#include "engine/common/records.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "engine/common/number_text.h"
#include "engine/common/values.h"

namespace olvaren {
namespace {

struct RecordCase {
  std::string line;
  std::int32_t delin;
  std::int32_t num_vars;
  DigitSet digits;
  RecordStatus status;
  std::vector<double> values;  // checked when the status is kOk
};

constexpr auto D = DigitSet::kDigits;
constexpr auto P = DigitSet::kDigitsOrPoint;
constexpr auto OK = RecordStatus::kOk;
constexpr auto FEW = RecordStatus::kTooFewFields;
constexpr double M = kMissing;

TEST(ParseRecord, SplitsLinesByTheSharedRules) {
  const std::string z(400, '0');
  const std::vector<RecordCase> cases = {
      {"1  2   3", kBlank, 3, D, OK, {1, 2, 3}},
      {"   1 2 3", kBlank, 3, D, OK, {1, 2, 3}},
      {"1,,3", kComma, 3, D, OK, {1, M, 3}},
      {"1,,3", kComma, 4, D, FEW, {}},
      {"1 2 ", kBlank, 3, D, OK, {1, 2, M}},
      {"1 2", kBlank, 3, D, FEW, {}},
      {"1 2 3 4 5", kBlank, 3, D, OK, {1, 2, 3}},
      {"1\t2\t\t", kTab, 4, D, OK, {1, 2, M, M}},
      {",5", kComma, 2, D, OK, {M, 5}},
      {"abc,NA,.", kComma, 3, D, OK, {M, M, M}},
      {"1,.,.", kComma, 3, P, OK, {1, 0, M}},
      {"1 . 2", kBlank, 3, P, OK, {1, M, 2}},
      {"12abc,x12", kComma, 2, D, OK, {12, 0}},
      {"\"12\",-1.5e2", kComma, 2, D, OK, {0, -150}},
      {" +7 ,  8", kComma, 2, D, OK, {7, 8}},
      {"1e999,1e-999", kComma, 2, D, OK, {HUGE_VAL, 0}},
      {"1.5e+010,2.5E-007", kComma, 2, D, OK, {1.5e10, 2.5e-7}},  // as Windows writes them
      {"", kComma, 1, D, OK, {M}},
      {"", kComma, 2, D, FEW, {}},
      {std::string("\0 1 2", 5), kBlank, 2, D, FEW, {}},
      {"123456789012345678901234567890", kBlank, 1, D, OK, {1.2345678901234568e29}},
      // Beyond the double range whichever way the text is written: below the
      // smallest double 0 (with its sign), above the largest infinity.
      {"0." + z + "1 -0." + z + "1", kBlank, 2, D, OK, {0.0, -0.0}},
      {"1" + z + "e-5 -1" + z + ".5e-5", kBlank, 2, D, OK, {HUGE_VAL, -HUGE_VAL}},
      {"1e99999999999999999999 -1e-99999999999999999999", kBlank, 2, D, OK, {HUGE_VAL, -0.0}},
      {"0.0001e-320 -" + z + "1" + z + "e-725", kBlank, 2, D, OK, {0.0, -0.0}},
  };
  for (const RecordCase& c : cases) {
    SCOPED_TRACE("line <" + c.line + "> delin " + std::to_string(c.delin));
    std::vector<double> values(static_cast<std::size_t>(c.num_vars), 42.0);
    const RecordStatus status =
        parse_record(c.line.data(), c.line.size(), c.delin, c.num_vars, c.digits, values.data());
    ASSERT_EQ(status, c.status);
    if (status == OK) {
      EXPECT_EQ(values, c.values);
      for (std::size_t v = 0; v < values.size(); ++v) {
        EXPECT_EQ(std::signbit(values[v]), std::signbit(c.values[v])) << "field " << v;
      }
    }
  }
}

// The field check that skips conversion gives parse_record's status for every
// line: short random lines over the characters that matter.
TEST(CheckRecordFields, AgreesWithParseRecord) {
  std::mt19937 random(3);
  const std::string alphabet = " \t,1a.";
  std::uniform_int_distribution<std::size_t> pick(0, alphabet.size() - 1);
  std::uniform_int_distribution<int> length(0, 9);
  std::vector<double> values(6);
  for (int i = 0; i < 20000; ++i) {
    std::string line;
    for (int n = length(random); n > 0; --n) line += alphabet[pick(random)];
    if (i % 50 == 0) line.insert(0, 1, '\0');
    for (const std::int32_t delin : {kBlank, kTab, kComma}) {
      for (std::int32_t num_vars = 1; num_vars <= 6; ++num_vars) {
        ASSERT_EQ(check_record_fields(line.data(), line.size(), delin, num_vars),
                  parse_record(line.data(), line.size(), delin, num_vars, D, values.data()))
            << "<" << line << "> delin " << delin << " vars " << num_vars;
      }
    }
  }
}

// The quick read of a field that begins with its number gives what the
// general rule gives: no digit, missing; else the leading number, or 0.
TEST(FieldValue, AgreesWithTheGeneralRule) {
  std::mt19937 random(5);
  const std::string alphabet = "0123456789.-+eE x\"";
  std::uniform_int_distribution<std::size_t> pick(0, alphabet.size() - 1);
  std::uniform_int_distribution<int> length(0, 12);
  for (int i = 0; i < 100000; ++i) {
    std::string field;
    for (int n = length(random); n > 0; --n) field += alphabet[pick(random)];
    if (i % 1000 == 0) field = "1e" + std::to_string(280 + i / 1000) + field;
    for (const DigitSet digits : {D, P}) {
      const bool numeric =
          field.find_first_of(digits == D ? "0123456789" : ".0123456789") != std::string::npos;
      double expected = numeric ? 0.0 : M;
      if (numeric) (void)read_number_prefix(field.data(), field.size(), expected);
      ASSERT_EQ(field_value(field.data(), field.size(), digits), expected) << "<" << field << ">";
    }
  }
}

// Every field converts to the double nearest its decimal text, whichever way
// the reader takes it (short plain decimals in one pass, the rest in general).
TEST(ParseRecord, ConvertsDecimalsToTheNearestDouble) {
  std::mt19937_64 random(20261224);
  std::vector<std::string> texts = {"0.1",
                                    "-0",
                                    "-0.0",
                                    "0.3",
                                    "123456789012345",
                                    "1234567890123456",
                                    "9007199254740993",
                                    ".000000000000001",
                                    "99999999999999.9",
                                    "-5.",
                                    "1.e5",
                                    "2.5E-3"};
  for (int i = 0; i < 2000; ++i) {
    const int whole_digits = static_cast<int>(random() % 12);
    const int fraction_digits = static_cast<int>(random() % 9);
    std::string text = random() % 3 == 0 ? "-" : "";
    for (int d = 0; d < whole_digits; ++d) text += static_cast<char>('0' + random() % 10);
    if (fraction_digits > 0 || whole_digits == 0) text += '.';
    for (int d = 0; d < fraction_digits || (whole_digits == 0 && d == 0); ++d) {
      text += static_cast<char>('0' + random() % 10);
    }
    texts.push_back(text);
  }
  for (const std::string& text : texts) {
    double expected = 0.0;
    std::from_chars(text.data(), text.data() + text.size(), expected);
    double value = 0.0;
    ASSERT_EQ(parse_record(text.data(), text.size(), kBlank, 1, D, &value), OK);
    EXPECT_EQ(value, expected) << text;
    EXPECT_EQ(std::signbit(value), std::signbit(expected)) << text;
  }
}

TEST(MaskQuoted, ProtectsDelineatorsInsideQuotes) {
  std::string line = "\"a,b\",7";
  ASSERT_EQ(mask_quoted(line.data(), line.size(), kComma), 0);
  EXPECT_EQ(line, "\"a_b\",7");
  std::vector<double> values(2);
  ASSERT_EQ(parse_record(line.data(), line.size(), kComma, 2, D, values.data()), OK);
  EXPECT_EQ(values, (std::vector<double>{M, 7}));

  std::string two_stretches = "\"a b\" 1 \"c d\" 2";
  ASSERT_EQ(mask_quoted(two_stretches.data(), two_stretches.size(), kBlank), 0);
  EXPECT_EQ(two_stretches, "\"a_b\" 1 \"c_d\" 2");

  std::string tabs = "\"x\ty\"\t3";
  ASSERT_EQ(mask_quoted(tabs.data(), tabs.size(), kTab), 0);
  EXPECT_EQ(tabs, "\"x_y\"\t3");
}

TEST(MaskQuoted, ReportsAnUnclosedQuote) {
  for (std::string line : {"1,\"2,3", "\"", "\"a\",\"b"}) {
    EXPECT_EQ(mask_quoted(line.data(), line.size(), kComma), 1) << line;
  }
  std::string no_quotes = "1,2,3";
  EXPECT_EQ(mask_quoted(no_quotes.data(), no_quotes.size(), kComma), 0);
  EXPECT_EQ(no_quotes, "1,2,3");
}

}  // namespace
}  // namespace olvaren
