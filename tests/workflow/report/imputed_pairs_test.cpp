// The pairs of true and final values taken from the two differences files.
#include "workflow/report/imputed_pairs.h"

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>

#include "tests/support/temp_dir.h"
#include "workflow/report/differences_check.h"

namespace olvaren::report {
namespace {

using testing::TempDir;

// True against perturbed: record 1 variable 2 and record 2 variable 3 perturbed
// (the second made missing); record 3 variable 2 perturbed and left alone.
constexpr const char* kPerturbed =
    "<Number of Edits>\r\n 3              \r\n<Start of Edits>\r\n"
    " 1 2                 10                 99 \r\n"
    " 2 3                  4 .  \r\n"
    " 3 2                  7                 70 \r\n"
    "<End of Edits>";
// Perturbed against final: both perturbed cells imputed, record 2 variable 2
// changed though it was correct, record 4 variable 2 imputed as missing, and a
// value below the bound of -1.
constexpr const char* kImputed =
    "<Number of Edits>\r\n 5              \r\n<Start of Edits>\r\n"
    " 1 2                 99                 11 \r\n"
    " 2 2                  5                  6 \r\n"
    " 2 3 .                   4 \r\n"
    " 4 2                  8 .  \r\n"
    " 5 3                  1                 -3 \r\n"
    "<End of Edits>";

TEST(ImputedPairs, TakesTheTrueValueFromThePerturbationWhereThereWasOne) {
  const TempDir dir;
  ImputedPairs pairs;
  ASSERT_FALSE(read_imputed_pairs(dir.write("p.txt", kPerturbed), dir.write("i.txt", kImputed),
                                  -1.0, pairs));
  ASSERT_EQ(pairs.of(2).size(), 2u);
  EXPECT_EQ(pairs.of(2)[0].true_value, 10);
  EXPECT_EQ(pairs.of(2)[0].final_value, 11);
  EXPECT_EQ(pairs.of(2)[1].true_value, 5);  // edited though correct: true = perturbed
  EXPECT_EQ(pairs.of(2)[1].final_value, 6);
  ASSERT_EQ(pairs.of(3).size(), 1u);
  EXPECT_EQ(pairs.of(3)[0].true_value, 4);
  EXPECT_EQ(pairs.of(3)[0].final_value, 4);
  EXPECT_TRUE(pairs.of(1).empty());
  EXPECT_TRUE(pairs.of(9).empty());

  ASSERT_FALSE(read_imputed_pairs(dir.path("p.txt"), dir.path("i.txt"), 5.0, pairs));
  EXPECT_EQ(pairs.of(2).size(), 2u);
  EXPECT_TRUE(pairs.of(3).empty());  // 4 is below the bound
}

TEST(ImputedPairs, RefusesAnUnfinishedOrMissingFile) {
  const TempDir dir;
  ImputedPairs pairs;
  const std::string done = dir.write("p.txt", kPerturbed);
  const std::string unfinished =
      dir.write("u.txt", "<Not complete   >\r\n                \r\n<Start of Edits>\r\n");
  EXPECT_TRUE(read_imputed_pairs(done, unfinished, 0.0, pairs));
  EXPECT_TRUE(read_imputed_pairs(dir.path("none.txt"), done, 0.0, pairs));
}

// The evaluation takes a line that holds a marker as the marker, whatever else
// the line holds; so do the report's cells.
TEST(ImputedPairs, TakesAMarkerLineWithMoreOnItAsTheEvaluationDoes) {
  const TempDir dir;
  std::string perturbed = kPerturbed;
  perturbed.replace(perturbed.find("\r\n"), 2, "\r\x83\x83\r\n");
  std::string imputed = kImputed;
  imputed.insert(0, "first line\r\n");
  imputed.replace(imputed.find("<Start of Edits>"), 16, "<Start of Edits> and more");
  const std::string pert_file = dir.write("p.txt", perturbed);
  const std::string imp_file = dir.write("i.txt", imputed);
  ASSERT_FALSE(check_differences_file(pert_file, DifferencesKind::kPerturbed));
  ASSERT_FALSE(check_differences_file(imp_file, DifferencesKind::kImputed));
  ImputedPairs pairs;
  ASSERT_FALSE(read_imputed_pairs(pert_file, imp_file, -1.0, pairs));
  EXPECT_EQ(pairs.of(2).size(), 2u);
  EXPECT_EQ(pairs.of(3).size(), 1u);
}

// The two values of a difference line ‹ 1 2 A B› read with from_chars alone,
// token after token as the report reads them; empty when the line is no
// difference line.
std::optional<ValuePair> from_chars_values(const std::string& line) {
  const char* cursor = line.c_str();
  const char* const end = cursor + line.size();
  double values[2] = {};
  for (double& value : values) {
    while (cursor < end && *cursor == ' ') ++cursor;
    if (cursor < end && *cursor == '+') ++cursor;
    const auto read = std::from_chars(cursor, end, value);
    if (read.ec != std::errc()) return std::nullopt;
    cursor = read.ptr;
  }
  return ValuePair{values[0], values[1]};
}

// Each value of a difference line as from_chars reads it, whether it has the
// common plain form or not: signs, a lone point, 15 and 16 digits, exponents,
// words, and text that follows a number without a blank.
TEST(ImputedPairs, ReadsEveryValueAsFromCharsDoes) {
  const char* const values[] = {"0.1",
                                "123456789012.345",
                                "1234567890123.456",
                                "-0",
                                "-0.0",
                                ".5",
                                "-.25",
                                "7.",
                                "+3.5",
                                "+-2.5",
                                "2.5e3",
                                "1e-320",
                                "1E+2",
                                "5e",
                                "0x1p3",
                                "1.5.5",
                                "4.25abc",
                                "00000000000000000001.5",
                                "999999999999999.9",
                                "0.000000000000001",
                                "9007199254740993"};
  for (const char* value : values) {
    for (const std::string& pair : {std::string(value) + " " + value, std::string(value) + " 4"}) {
      SCOPED_TRACE(pair);
      const TempDir dir;
      ImputedPairs pairs;
      ASSERT_FALSE(read_imputed_pairs(
          dir.write("p.txt", "<Number of Edits>\r\n 0 \r\n<Start of Edits>\r\n<End of Edits>"),
          dir.write("i.txt", "<Number of Edits>\r\n 1 \r\n<Start of Edits>\r\n 1 2 " + pair +
                                 " \r\n<End of Edits>"),
          -std::numeric_limits<double>::max(), pairs));
      const std::optional<ValuePair> expected = from_chars_values(pair);
      if (!expected) {
        EXPECT_TRUE(pairs.of(2).empty());
        continue;
      }
      ASSERT_EQ(pairs.of(2).size(), 1u);
      EXPECT_EQ(std::bit_cast<std::uint64_t>(pairs.of(2)[0].true_value),
                std::bit_cast<std::uint64_t>(expected->true_value));
      EXPECT_EQ(std::bit_cast<std::uint64_t>(pairs.of(2)[0].final_value),
                std::bit_cast<std::uint64_t>(expected->final_value));
    }
  }
}

// Record and variable numbers of up to 18 digits and beyond, and signs.
TEST(ImputedPairs, ReadsEveryWholeNumberAsFromCharsDoes) {
  const struct {
    const char* variable;
    bool taken;
  } cases[] = {
      {"2", true},   {"002", true}, {"000000000000000002", true},    {"0000000000000000002", true},
      {"-2", false}, {"+2", false}, {"99999999999999999999", false}, {"2x", false}};
  for (const auto& each : cases) {
    SCOPED_TRACE(each.variable);
    const TempDir dir;
    const std::string imputed = std::string("<Number of Edits>\r\n 1 \r\n<Start of Edits>\r\n 1 ") +
                                each.variable + " 3 4 \r\n<End of Edits>";
    ImputedPairs pairs;
    ASSERT_FALSE(read_imputed_pairs(
        dir.write("p.txt", "<Number of Edits>\r\n 0 \r\n<Start of Edits>\r\n<End of Edits>"),
        dir.write("i.txt", imputed), 0.0, pairs));
    EXPECT_EQ(pairs.of(2).size(), each.taken ? 1u : 0u);
  }
}

}  // namespace
}  // namespace olvaren::report
