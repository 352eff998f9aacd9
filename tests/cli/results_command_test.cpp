// The tidy results of the olvaren tool, run as a user runs it: `results` and
// `run --tidy` write the same rows, and R's read.csv and pandas read them back
// to the numbers of the results table.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <sstream>
#include <string>

#include "tests/support/command_run.h"
#include "tests/support/temp_dir.h"
#include "workflow/report/results_reader.h"

namespace {

using olvaren::report::read_results;
using olvaren::report::ResultsTable;
using olvaren::testing::CommandRun;
using olvaren::testing::olvaren;
using olvaren::testing::read_file;
using olvaren::testing::run_command;
using olvaren::testing::TempDir;

std::string example(const char* name) {
  return std::string(OLVAREN_SOURCE_DIR) + "/examples/" + name;
}

// The example evaluation with its tidy results, CSV and JSON.
struct TidyEvaluation {
  TempDir dir;
  std::string results = dir.path("true_data_res.xls");
  std::string csv = dir.path("res.csv");
  std::string json = dir.path("res.json");
  ResultsTable table;

  TidyEvaluation() {
    const CommandRun run =
        olvaren("run " + example("true_data.txt") + " " + example("perturbed_data.txt") + " " +
                example("final_data.txt") + " --options " + example("true_data_ss_opt.txt") +
                " --out " + dir.path("") + " --tidy " + csv);
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("Tidy results written to " + csv + "\n"), std::string::npos);
    const CommandRun to_json = olvaren("results " + results + " --json --out " + json);
    EXPECT_EQ(to_json.status, 0) << to_json.output;
    EXPECT_FALSE(read_results(results, table));
  }
};

std::string without_carriage_returns(std::string text) {
  std::erase(text, '\r');
  return text;
}

// The number of the table that a tidy row names.
double table_value(const ResultsTable& table, const std::string& kind, const std::string& variable,
                   const std::string& measure) {
  if (kind == "records") return table.value(measure, 0);
  if (kind == "count") {
    const char* counts[] = {"bad_code_final", "bad_code_perturbed", "unimputed", "bad_code_true"};
    for (std::size_t k = 0; k < 4; ++k) {
      if (measure == counts[k]) return table.find("!vals")->values[k];
    }
    ADD_FAILURE() << "unknown count " << measure;
    return 0;
  }
  for (std::size_t column = 0; column < table.names.size(); ++column) {
    if (table.names[column] == variable) return table.value(measure, column);
  }
  ADD_FAILURE() << "unknown variable " << variable;
  return 0;
}

// Lines "kind|variable|measure|value" (value with 17 digits, NA or nan when
// missing) compared with the table; the number of rows read.
std::size_t check_lines(const ResultsTable& table, const std::string& lines) {
  std::istringstream in(lines);
  std::string line;
  std::size_t rows = 0;
  std::size_t missing = 0;
  while (std::getline(in, line)) {
    std::string fields[4];
    std::istringstream split(line);
    for (std::string& field : fields) std::getline(split, field, '|');
    const double expected = table_value(table, fields[0], fields[1], fields[2]);
    const char* text = fields[3].c_str();
    char* end = nullptr;
    const double read = std::strtod(text, &end);
    if (std::isnan(expected)) {
      EXPECT_TRUE(fields[3] == "NA" || fields[3] == "nan") << line;
      ++missing;
    } else {
      EXPECT_TRUE(end != text && *end == '\0') << line;
      EXPECT_EQ(read, expected) << line;
    }
    ++rows;
  }
  EXPECT_GT(missing, 0U);  // the example leaves some measures empty: they must read as missing
  return rows;
}

// 27 measures for each of the five variables, A, B, C and the four counts.
constexpr std::size_t kExampleRows = 27 * 5 + 3 + 4;

TEST(ResultsCommand, WritesTheTidyRowsOfRunTidyToStandardOutput) {
  const TidyEvaluation evaluation;
  const CommandRun csv = olvaren("results " + evaluation.results + " --csv");
  EXPECT_EQ(csv.status, 0);
  EXPECT_EQ(csv.output, without_carriage_returns(read_file(evaluation.csv)));
  EXPECT_EQ(read_file(evaluation.csv).substr(0, 34), "variable,type,measure,value,kind\r\n");
  EXPECT_EQ(read_file(evaluation.json).substr(0, 13), "[{\"variable\":");

  const CommandRun over_table =
      olvaren("results " + evaluation.results + " --csv --out " + evaluation.results);
  EXPECT_EQ(over_table.status, 1);
  EXPECT_NE(over_table.output.find("would overwrite the input"), std::string::npos);
  EXPECT_EQ(olvaren("results " + evaluation.results).status, 2);
  EXPECT_EQ(olvaren("results " + evaluation.results + " --csv --json").status, 2);
}

TEST(ResultsCommand, RReadsTheTidyCsvBackToTheNumbersOfTheTable) {
  const TidyEvaluation evaluation;
  ASSERT_EQ(run_command("Rscript --version >/dev/null 2>&1").status, 0)
      << "R is not installed (Rscript not found): run 'bash scripts/install-deps.sh' as root, "
         "which installs r-base-core";
  const CommandRun r = run_command(
      "Rscript -e 't <- read.csv(commandArgs(TRUE)[1]); stopifnot(is.numeric(t$value)); "
      "cat(sprintf(\"%s|%s|%s|%.17g\\n\", t$kind, t$variable, t$measure, t$value), sep = \"\")' " +
      evaluation.csv);
  ASSERT_EQ(r.status, 0) << r.output;
  EXPECT_EQ(check_lines(evaluation.table, r.output), kExampleRows);
}

TEST(ResultsCommand, PandasReadsTheTidyCsvAndJsonBackToTheNumbersOfTheTable) {
  const TidyEvaluation evaluation;
  ASSERT_EQ(run_command("/usr/bin/python3 -c 'import pandas' >/dev/null 2>&1").status, 0)
      << "pandas is not installed for /usr/bin/python3: run 'bash scripts/install-deps.sh' as "
         "root, which installs python3-pandas";
  // read_json parses numbers exactly only when asked to.
  for (const std::string reader :
       {"read_csv(sys.argv[1])", "read_json(sys.argv[1], precise_float=True)"}) {
    SCOPED_TRACE(reader);
    const std::string& file = reader.starts_with("read_csv") ? evaluation.csv : evaluation.json;
    const CommandRun pandas = run_command(
        "/usr/bin/python3 -c 'import sys, pandas\n"
        "t = pandas." +
        reader +
        "\n"
        "assert t.value.dtype == \"float64\", t.value.dtype\n"
        "for r in t.fillna({\"variable\": \"\"}).itertuples():\n"
        "    print(\"%s|%s|%s|%.17g\" % (r.kind, r.variable, r.measure, r.value))' " +
        file);
    ASSERT_EQ(pandas.status, 0) << pandas.output;
    EXPECT_EQ(check_lines(evaluation.table, pandas.output), kExampleRows);
  }
}

}  // namespace
