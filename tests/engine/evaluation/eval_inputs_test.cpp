#include "engine/evaluation/eval_inputs.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "engine/common/values.h"
#include "engine/evaluation/diff_stream.h"
#include "tests/support/temp_dir.h"

namespace olvaren {
namespace {

using testing::TempDir;

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};

// A cursor over the given bytes.
class Source {
 public:
  explicit Source(const std::string& bytes)
      : file_(std::fopen(dir_.write("input.txt", bytes).c_str(), "rb")), cursor(file_.get()) {}

 private:
  TempDir dir_;
  std::unique_ptr<std::FILE, FileCloser> file_;

 public:
  TextCursor cursor;
};

TEST(TextCursor, ReadsNumbersAcrossLineEndsAndTheLineAfterThem) {
  Source source(" 250 \r\n//Next line \r\n 1.5e+003 2 \n\n  x\nlast");
  std::int64_t count = 0;
  ASSERT_EQ(source.cursor.read_integer(count), TextStatus::kOk);
  EXPECT_EQ(count, 250);
  std::string_view line;
  ASSERT_EQ(source.cursor.read_line(line), TextStatus::kOk);
  EXPECT_EQ(line, "//Next line ");
  double value = 0.0;
  ASSERT_EQ(source.cursor.read_real(value), TextStatus::kOk);
  EXPECT_EQ(value, 1500.0);
  ASSERT_EQ(source.cursor.read_integer(count), TextStatus::kOk);
  EXPECT_EQ(source.cursor.read_real(value), TextStatus::kNotNumber);
  ASSERT_EQ(source.cursor.read_line(line), TextStatus::kOk);
  EXPECT_EQ(line, "x");
  ASSERT_EQ(source.cursor.read_leading_integer(count), TextStatus::kNotNumber);
  ASSERT_EQ(source.cursor.read_line(line), TextStatus::kOk);
  EXPECT_EQ(line, "last");
  EXPECT_EQ(source.cursor.read_line(line), TextStatus::kEnd);
  EXPECT_EQ(source.cursor.read_real(value), TextStatus::kEnd);
}

// One difference record read field by field, a word standing for word_value.
TextStatus read_fields(TextCursor& cursor, std::int64_t (&integers)[2], double (&values)[2],
                       double word_value) {
  for (std::int64_t& integer : integers) {
    const TextStatus status = cursor.read_integer(integer);
    if (status != TextStatus::kOk) return status;
  }
  for (double& value : values) {
    TextStatus status = cursor.read_real(value);
    if (status == TextStatus::kNotNumber) {
      value = word_value;
      status = cursor.skip_word();
    }
    if (status != TextStatus::kOk) return status;
  }
  return TextStatus::kOk;
}

bool same_bits(double a, double b) {
  return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
}

TEST(TextCursor, ReadsAPlainRecordAsItsFieldsAreReadOneByOne) {
  const char* const kTexts[] = {
      " 3 3           97666.76           56502.76 \r\n 4 13 1 2\n",
      " 6 7           56544.87 .  \r\nnext line",
      "12 5 -3.25 .5\n",
      "1\t2\t3.5\t-0\n",
      "   \n\n 7 8 9 10 \n",
      "1 2 3 4",
      "1 2 3\n4\n",
      "1 2 3 \n 4 5 6 7\n",
      "+1 2 3 4\n",
      "1 2 1e5 4\n",
      "1 2 3x 4\n",
      "1 2 .x 4\n",
      "1 2 - 4\n",
      "1 2 1234567890123456 4\n",
      "1 2 123456789012345 4\n",
      "1234567890123456789 2 3 4\n",
      "123456789012345678 2 3 4\n",
      "",
  };
  constexpr double kWord = -1.25;
  for (const char* text : kTexts) {
    SCOPED_TRACE(text);
    Source plain(text);
    Source single(text);
    std::int64_t integers[2] = {0, 0};
    double values[2] = {0.0, 0.0};
    TextStatus status =
        plain.cursor.read_plain_record(integers[0], integers[1], values[0], values[1], kWord);
    if (status == TextStatus::kNotNumber) {
      // Nothing but white space was taken: the fields are still there to be read one by one.
      status = read_fields(plain.cursor, integers, values, kWord);
    }
    std::int64_t expected_integers[2] = {0, 0};
    double expected_values[2] = {0.0, 0.0};
    ASSERT_EQ(status, read_fields(single.cursor, expected_integers, expected_values, kWord));
    if (status == TextStatus::kOk) {
      EXPECT_EQ(integers[0], expected_integers[0]);
      EXPECT_EQ(integers[1], expected_integers[1]);
      EXPECT_TRUE(same_bits(values[0], expected_values[0])) << values[0];
      EXPECT_TRUE(same_bits(values[1], expected_values[1])) << values[1];
    }
    // Both cursors stand at the same place.
    std::string_view rest;
    std::string_view expected_rest;
    const TextStatus rest_status = plain.cursor.read_line(rest);
    ASSERT_EQ(rest_status, single.cursor.read_line(expected_rest));
    if (rest_status == TextStatus::kOk) {
      EXPECT_EQ(rest, expected_rest);
    }
  }
}

TEST(SummaryFile, TakesNamesBetweenTheirMarks) {
  Source source(
      "//Summary Statistics \n//Number of Observations \n 3 \n//Number of Variables  \n 3 \n"
      "//Sum of weights \n 3.000000 \n"
      "//Variable <var>first name<\\var> \n//Variable type \n2 \n//Number of Categories \n2 \n1 2  "
      "\n"
      "//Var \n 0.250000 \n"
      "//Variable <var>open ended \n//Variable type \n1 \n//IQR \n 0.000000 \n//Sums \n"
      " 3.000000 5.000000 1.000000 2.000000 \n//Var \n 1.000000 \n"
      "//Variable without a mark \n//Variable type \n3 \n//Number of Categories \n1 \n-4  \n"
      "//Var \n 0.000000 \n"
      "//End of Summary Statistics \n//Use weights \n 0 \n//Weights \n");
  SummaryStatistics summary;
  ASSERT_EQ(read_summary(source.cursor, summary), kSuccess);
  EXPECT_EQ(summary.num_obs, 3);
  EXPECT_EQ(summary.total_weight, 3.0);
  EXPECT_EQ(summary.name(0), "first name");
  EXPECT_EQ(summary.name(1), "open ended ");
  EXPECT_EQ(summary.name(2), "");
  EXPECT_EQ(summary.variables[0].ncat, 2);
  EXPECT_EQ(summary.codes_of(0)[1], 2);
  EXPECT_EQ(summary.variables[1].ncat, 0);
  EXPECT_EQ(summary.variables[1].q, 2.0);
  EXPECT_EQ(summary.codes_of(2)[0], -4);
  EXPECT_EQ(summary.use_weights, 0);
}

TEST(SummaryFile, ReportsABlockThatEndsEarly) {
  Source source(
      "//Summary Statistics \n//Number of Observations \n 3 \n//Number of Variables  \n 2 \n"
      "//Sum of weights \n 3.000000 \n"
      "//Variable <var>a<\\var> \n//Variable type \n2 \n//Number of Categories \n2 \n1 2  \n"
      "//Var \n 0.250000 \n");
  SummaryStatistics summary;
  EXPECT_EQ(read_summary(source.cursor, summary), (ErrorPair{3, 2}));
}

TEST(DiffFile, ReadsRecordsWithMissingValues) {
  Source source(
      "<Number of Edits>\n 4              \n<Start of Edits>\n"
      " 3 2 .                  17 \n"
      " 3 4                  -30990407 .  \n"
      " 4 2                1.5e+020              1e400 \n"
      " 4 3 0." +
      std::string(400, '0') + "1 -0." + std::string(400, '0') + "1 \n<End of Edits>");
  std::int64_t count = 0;
  ASSERT_EQ(read_diff_header(source.cursor, 1, count, 7), kSuccess);
  EXPECT_EQ(count, 4);
  DiffStream stream(source.cursor, 1, count, 10, 5, true, 7);
  ASSERT_EQ(stream.start(), kSuccess);
  EXPECT_EQ(stream.key(), cell_key(2, 1));
  EXPECT_TRUE(is_missing(stream.first()));
  EXPECT_EQ(stream.second(), 17.0);
  ASSERT_EQ(stream.advance(), kSuccess);
  EXPECT_EQ(stream.key(), cell_key(2, 3));
  EXPECT_TRUE(is_missing(stream.first()));  // the reserved missing code
  EXPECT_TRUE(is_missing(stream.second()));
  ASSERT_EQ(stream.advance(), kSuccess);
  EXPECT_EQ(stream.first(), 1.5e20);
  EXPECT_TRUE(is_missing(stream.second()));  // beyond the double range
  ASSERT_EQ(stream.advance(), kSuccess);
  EXPECT_EQ(stream.key(), cell_key(3, 2));
  EXPECT_EQ(stream.first(), 0.0);  // below the smallest double
  EXPECT_EQ(stream.second(), 0.0);
  EXPECT_TRUE(std::signbit(stream.second()));
  ASSERT_EQ(stream.advance(), kSuccess);
  EXPECT_EQ(stream.key(), cell_key(10, 5));  // the end position
  ASSERT_EQ(stream.advance(), kSuccess);
  EXPECT_EQ(stream.key(), cell_key(10, 5));
}

TEST(DiffFile, KeepsTheReservedCodeBelowTheBound) {
  Source source("<Number of Edits>\n 1 \n<Start of Edits>\n 1 2 -30990407 1 \n<End of Edits>");
  std::int64_t count = 0;
  ASSERT_EQ(read_diff_header(source.cursor, 2, count, 8), kSuccess);
  DiffStream stream(source.cursor, 2, count, 10, 5, false, 8);
  ASSERT_EQ(stream.start(), kSuccess);
  EXPECT_EQ(stream.first(), -30990407.0);
}

TEST(DiffFile, ChecksItsHeader) {
  struct Case {
    const char* text;
    ErrorPair expected;
  };
  for (const Case c : {Case{"<Not complete   >\n 1 \n<Start of Edits>\n", {2, 1}},
                       Case{"<Number of Edits>\n", {2, 2}}, Case{"<Number of Edits>\n 4 ", {2, 3}},
                       Case{"<Number of Edits>\n 4 \n<Edits>\n", {2, 4}}}) {
    SCOPED_TRACE(c.text);
    Source source(c.text);
    std::int64_t count = 0;
    EXPECT_EQ(read_diff_header(source.cursor, 2, count, 8), c.expected);
  }
}

}  // namespace
}  // namespace olvaren
