#include "engine/eval_inputs.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

#include "engine/diff_stream.h"
#include "engine/values.h"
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

TEST(SummaryFile, TakesNamesBetweenTheirMarks) {
  Source source(
      "//Summary Statistics \n//Number of Observations \n 3 \n//Number of Variables  \n 3 \n"
      "//Sum of weights \n 3.000000 \n"
      "//Variable <var>first name<\\var> \n//Variable type \n2 \n//Number of Categories \n2 \n1 2  \n"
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
      "<Number of Edits>\n 3              \n<Start of Edits>\n"
      " 3 2 .                  17 \n"
      " 3 4                  -30990407 .  \n"
      " 4 2                1.5e+020              1e400 \n<End of Edits>");
  std::int64_t count = 0;
  ASSERT_EQ(read_diff_header(source.cursor, 1, count, 7), kSuccess);
  EXPECT_EQ(count, 3);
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
                       Case{"<Number of Edits>\n", {2, 2}},
                       Case{"<Number of Edits>\n 4 ", {2, 3}},
                       Case{"<Number of Edits>\n 4 \n<Edits>\n", {2, 4}}}) {
    SCOPED_TRACE(c.text);
    Source source(c.text);
    std::int64_t count = 0;
    EXPECT_EQ(read_diff_header(source.cursor, 2, count, 8), c.expected);
  }
}

}  // namespace
}  // namespace olvaren
