#include "engine/evaluation/results_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/evaluation/text_cursor.h"
#include "tests/support/temp_dir.h"

namespace olvaren {
namespace {

using testing::read_file;
using testing::TempDir;

// The names of the variables, read the way the engine reads them.
struct Names {
  explicit Names(const std::string& summary) {
    std::FILE* file = std::fopen(dir.write("sst.txt", summary).c_str(), "rb");
    TextCursor source(file);
    EXPECT_EQ(read_summary(source, statistics), kSuccess);
    std::fclose(file);
  }
  TempDir dir;
  SummaryStatistics statistics;
};

std::string summary_of(int num_vars) {
  std::string text =
      "//Summary Statistics \n//Number of Observations \n 2 \n//Number of Variables  \n " +
      std::to_string(num_vars) + " \n//Sum of weights \n 2.000000 \n";
  const char* names[] = {"id", "x", "y"};
  for (int v = 0; v < num_vars; ++v) {
    text += std::string("//Variable <var>") + names[v] +
            "<\\var> \n//Variable type \n1 \n//IQR \n 1.000000 \n//Sums \n 1.000000 1.000000 "
            "1.000000 0.000000 \n//Var \n 0.000000 \n";
  }
  return text + "//End of Summary Statistics \n//Use weights \n 0 \n//Weights \n";
}

std::string write(const ResultsTable& table, const SummaryStatistics& summary) {
  TempDir dir;
  OutputFile file;
  EXPECT_TRUE(file.create(dir.path("res.xls").c_str()));
  EXPECT_TRUE(write_results(file, table, summary));
  EXPECT_TRUE(file.finish());
  return read_file(dir.path("res.xls"));
}

TEST(ResultsFile, ChoosesTheRowsByTheTwoFlags) {
  struct Case {
    bool imputed;
    bool probabilities;
    std::int32_t count;
  };
  for (const Case c : {Case{true, true, 33}, Case{true, false, 32}, Case{false, true, 16},
                       Case{false, false, 15}}) {
    const RowLayout layout = row_layout(c.imputed, c.probabilities);
    EXPECT_EQ(layout.count, c.count);
    EXPECT_STREQ(row_label(layout, layout.count - 1), "!vals");
    EXPECT_STREQ(row_label(layout, layout.case_row), "Case ");
    EXPECT_STREQ(row_label(layout, layout.case_row - 1), c.imputed ? "MSE" : "AREm2");
    EXPECT_STREQ(row_label(layout, layout.case_row + 1), c.probabilities ? "G    " : "A    ");
  }
}

TEST(ResultsFile, WritesThirtyThreeLinesForTwoVariables) {
  const Names names(summary_of(3));
  ResultsTable table;
  ASSERT_TRUE(table.allocate(row_layout(true, false), 3));
  table.at(0, 1) = 2e10;
  table.at(0, 2) = -2e10;
  table.at(1, 1) = 0.5;
  table.at(2, 2) = std::nan("");  // not a number: written as missing
  table.at(3, 1) = HUGE_VAL;      // infinite: written as missing
  table.at(31, 3) = 3.0;
  const std::string text = write(table, names.statistics);
  const std::string expected_start =
      "\tx\ty\r\n"
      "alpha\t2.000000e+10\t-20000000000.000000\t \r\n"
      "beta \t0.500000\t\t \r\n"
      "delta\t\t\t \r\n"
      "RAE  \t\t\t \r\n";
  EXPECT_EQ(text.substr(0, expected_start.size()), expected_start);
  EXPECT_NE(text.find("\r\nEps \t\t\t \r\n"), std::string::npos);
  EXPECT_NE(text.find("\r\nMSE\t\t\t \r\nCase \t\t\t \r\nA    \t\t\t \r\n"), std::string::npos);
  const std::string last = "!vals\t0.000000\t0.000000\t3.000000\t0.000000\t \r\n";
  EXPECT_EQ(text.substr(text.size() - last.size()), last);
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 33);
}

TEST(ResultsFile, WritesAOneVariableFile) {
  const Names names(summary_of(1));
  ResultsTable table;
  ASSERT_TRUE(table.allocate(row_layout(false, false), 1));
  table.at(table.layout().a_row, 1) = 0.25;  // no column to show it in
  table.at(table.layout().vals_row, 1) = 2.0;
  EXPECT_EQ(write(table, names.statistics),
            "\r\n"
            "alpha\t \r\nbeta \t \r\ndelta\t \r\nRAE  \t \r\nRRASE\t \r\nRER  \t \r\nDcat \t \r\n"
            "tj\t \r\nAREm1\t \r\nAREm2\t \r\nCase \t \r\nA    \t \r\nB    \t \r\nC    \t \r\n"
            "!vals\t2.000000\t0.000000\t0.000000\t0.000000\t \r\n");
}

}  // namespace
}  // namespace olvaren
