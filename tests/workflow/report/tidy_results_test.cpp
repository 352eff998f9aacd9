// The tidy form of a results table: its rows, the CSV and JSON texts with the
// quoting and escaping that names need, and the files it may not replace.
#include "workflow/report/tidy_results.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "tests/support/temp_dir.h"

namespace olvaren::report {
namespace {

using testing::read_file;
using testing::TempDir;

// Variable x continuous (no Dcat), c categorical with an empty measure; a
// variable without delta whose type cannot be told; the records' rows and counts.
ResultsTable small_table() {
  ResultsTable table;
  table.names = {"x", "c,\"d\"", "u"};
  table.rows = {{"delta", {0.125, 0.5, NAN}},  {"Dcat", {NAN, 1.25, NAN}},
                {"MSE", {12345678901.0, NAN}}, {"Case", {}},
                {"A", {0.3, NAN, NAN}},        {"!vals", {1, 2, 3, 4}}};
  return table;
}

TEST(TidyResults, WritesOneCsvRowPerVariableAndMeasureThenRecordsAndCounts) {
  EXPECT_EQ(tidy_text(tidy_rows(small_table()), TidyFormat::kCsv),
            "variable,type,measure,value,kind\n"
            "x,continuous,delta,0.125,variable\n"
            "x,continuous,Dcat,,variable\n"
            "x,continuous,MSE,12345678901,variable\n"
            "\"c,\"\"d\"\"\",categorical,delta,0.5,variable\n"
            "\"c,\"\"d\"\"\",categorical,Dcat,1.25,variable\n"
            "\"c,\"\"d\"\"\",categorical,MSE,,variable\n"
            "u,,delta,,variable\n"
            "u,,Dcat,,variable\n"
            "u,,MSE,,variable\n"
            ",,A,0.3,records\n"
            ",,bad_code_final,1,count\n"
            ",,bad_code_perturbed,2,count\n"
            ",,unimputed,3,count\n"
            ",,bad_code_true,4,count\n");
}

TEST(TidyResults, WritesJsonWithNullsAndNamesEscaped) {
  ResultsTable table;
  // A quote, a backslash, a tab, UTF-8 "é" kept, a Latin-1 "é" (0xE9) as U+00E9.
  table.names = {"q\"\\\t\xC3\xA9\xE9"};
  table.rows = {{"alpha", {NAN}}, {"Case", {}}, {"!vals", {0, 0, 0, 7}}};
  EXPECT_EQ(tidy_text(tidy_rows(table), TidyFormat::kJson),
            "[{\"variable\":\"q\\\"\\\\\\u0009\xC3\xA9\\u00e9\",\"type\":null,"
            "\"measure\":\"alpha\",\"value\":null,\"kind\":\"variable\"},\n"
            " {\"variable\":null,\"type\":null,\"measure\":\"bad_code_final\",\"value\":0,"
            "\"kind\":\"count\"},\n"
            " {\"variable\":null,\"type\":null,\"measure\":\"bad_code_perturbed\",\"value\":0,"
            "\"kind\":\"count\"},\n"
            " {\"variable\":null,\"type\":null,\"measure\":\"unimputed\",\"value\":0,"
            "\"kind\":\"count\"},\n"
            " {\"variable\":null,\"type\":null,\"measure\":\"bad_code_true\",\"value\":7,"
            "\"kind\":\"count\"}]\n");
}

TEST(TidyResults, ChoosesTheFormatByTheNamesEnding) {
  EXPECT_EQ(tidy_format_for("out/res.JSON"), TidyFormat::kJson);
  EXPECT_EQ(tidy_format_for("res.csv"), TidyFormat::kCsv);
  EXPECT_EQ(tidy_format_for("json"), TidyFormat::kCsv);
}

TEST(TidyResults, ReplacesOnlyATidyFileAndNeverAnInput) {
  const TempDir dir;
  const ResultsTable table = small_table();
  const std::string input = dir.write("res.xls", "\tx\r\n");
  const std::string other = dir.write("notes.csv", "my notes\r\n");
  const std::string tidy = dir.path("tidy.csv");
  ASSERT_FALSE(write_tidy(table, TidyFormat::kCsv, tidy, {input}));
  EXPECT_EQ(read_file(tidy).substr(0, 34), "variable,type,measure,value,kind\r\n");
  EXPECT_FALSE(write_tidy(table, TidyFormat::kCsv, tidy, {input}));  // a tidy file: replaced

  const std::optional<std::string> over_input =
      write_tidy(table, TidyFormat::kCsv, dir.root().string() + "/./res.xls", {input});
  ASSERT_TRUE(over_input);
  EXPECT_NE(over_input->find("would overwrite the input"), std::string::npos);
  EXPECT_EQ(read_file(input), "\tx\r\n");
  const std::optional<std::string> over_notes = write_tidy(table, TidyFormat::kCsv, other, {});
  ASSERT_TRUE(over_notes);
  EXPECT_NE(over_notes->find("is no tidy results file"), std::string::npos);
  EXPECT_EQ(read_file(other), "my notes\r\n");
  EXPECT_TRUE(write_tidy(table, TidyFormat::kJson, tidy, {}));  // CSV is no JSON file
}

}  // namespace
}  // namespace olvaren::report
