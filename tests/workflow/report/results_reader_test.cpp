// Reading a results table back: every row layout, missing fields, the heading
// of a table of the identifier alone, and files that are not results tables.
#include "workflow/report/results_reader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "engine/evaluation/results_file.h"
#include "tests/support/temp_dir.h"

namespace olvaren::report {
namespace {

using testing::TempDir;

// A table as eval_stats writes it, for variables x and c: each row's x value is
// its index, c is empty; the "!vals" row holds 1, 2, 3, 4.
std::string results_text(bool imputed, bool probabilities) {
  const RowLayout layout = row_layout(imputed, probabilities);
  std::string text = "\tx\tc\r\n";
  for (std::int32_t row = 0; row + 1 < layout.count; ++row) {
    char field[64];
    std::snprintf(field, sizeof field, "%lf\t", static_cast<double>(row));
    text += std::string(row_label(layout, row)) + "\t" + (row == layout.case_row ? "\t" : field) +
            "\t \r\n";
  }
  return text + "!vals\t1.000000\t2.000000\t3.000000\t4.000000\t \r\n";
}

TEST(ResultsReader, ReadsEveryRowLayout) {
  struct Case {
    bool imputed;
    bool probabilities;
    std::size_t rows;
    const char* record_row;  // the first record-level row after "Case"
  };
  const Case cases[] = {{true, true, 33, "G"},
                        {true, false, 32, "A"},
                        {false, true, 16, "G"},
                        {false, false, 15, "A"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rows);
    const TempDir dir;
    ResultsTable table;
    ASSERT_FALSE(read_results(dir.write("r.xls", results_text(c.imputed, c.probabilities)), table));
    EXPECT_EQ(table.names, (std::vector<std::string>{"x", "c"}));
    ASSERT_EQ(table.rows.size(), c.rows);
    EXPECT_EQ(table.rows[1].label, "beta");  // trailing blanks left out
    EXPECT_EQ(table.value("delta", 0), 2.0);
    EXPECT_TRUE(std::isnan(table.value("delta", 1)));
    EXPECT_TRUE(std::isnan(table.value("Case", 0)));
    const std::size_t case_row = c.imputed ? 27 : 10;
    EXPECT_EQ(table.rows[case_row].label, "Case");
    EXPECT_EQ(table.rows[case_row + 1].label, c.record_row);
    EXPECT_EQ(table.value(c.record_row, 0), static_cast<double>(case_row + 1));
    EXPECT_EQ(table.find("K-S") != nullptr, c.imputed);
    EXPECT_EQ(table.find("!vals")->values, (std::vector<double>{1, 2, 3, 4}));
  }
}

TEST(ResultsReader, ReadsExponentsAndATableOfTheIdentifierAlone) {
  const TempDir dir;
  ResultsTable table;
  ASSERT_FALSE(read_results(dir.write("r.xls",
                                      "\tx\r\nalpha\t2.000000e+10\t \r\nbeta \t-2.5\t \r\n"
                                      "!vals\t0.000000\t\t\t\t \r\n"),
                            table));
  EXPECT_EQ(table.value("alpha", 0), 2e10);
  EXPECT_EQ(table.value("beta", 0), -2.5);
  EXPECT_EQ(table.find("!vals")->values.size(), 4u);
  EXPECT_TRUE(std::isnan(table.find("!vals")->values[3]));

  ASSERT_FALSE(
      read_results(dir.write("id.xls", "\r\nalpha\t \r\n!vals\t0.000000\t\t\t\t \r\n"), table));
  EXPECT_TRUE(table.names.empty());
  EXPECT_TRUE(table.find("alpha")->values.empty());
}

TEST(ResultsReader, SaysWhyAFileIsNoResultsTable) {
  const TempDir dir;
  ResultsTable table;
  const struct {
    const char* contents;
    const char* says;
  } cases[] = {
      {"", "is empty"},
      {"<Number of Edits>\r\n", "its first line is no heading"},
      {"\tx\r\nalpha\tabc\t \r\n", "'abc' is not a number"},
      {"\tx\r\nalpha\t1.0\t \r\n", "does not end with the !vals row"},
  };
  for (const auto& c : cases) {
    const std::optional<std::string> problem =
        read_results(dir.write("bad.xls", c.contents), table);
    ASSERT_TRUE(problem) << c.contents;
    EXPECT_NE(problem->find(c.says), std::string::npos) << *problem;
  }
  EXPECT_TRUE(read_results(dir.path("none.xls"), table));
}

}  // namespace
}  // namespace olvaren::report
