// The evaluate command of the olvaren tool, run as a user runs it.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/command_run.h"
#include "tests/support/temp_dir.h"

namespace {

using olvaren::testing::CommandRun;
using olvaren::testing::olvaren;
using olvaren::testing::read_file;
using olvaren::testing::TempDir;

constexpr const char* kSummary =
    "//Summary Statistics \r\n//Number of Observations \r\n 3 \r\n//Number of Variables  \r\n 2 \r\n"
    "//Sum of weights \r\n 3.000000 \r\n"
    "//Variable <var>id<\\var> \r\n//Variable type \r\n1 \r\n//IQR \r\n 1.000000 \r\n//Sums \r\n"
    " 6.000000 14.000000 2.000000 2.000000 \r\n//Var \r\n 1.000000 \r\n"
    "//Variable <var>x<\\var> \r\n//Variable type \r\n1 \r\n//IQR \r\n 2.000000 \r\n//Sums \r\n"
    " 60.000000 1400.000000 20.000000 200.000000 \r\n//Var \r\n 100.000000 \r\n"
    "//End of Summary Statistics \r\n//Use weights \r\n 0 \r\n//Weights \r\n";

constexpr const char* kPertDiff =
    "<Number of Edits>\r\n 2              \r\n<Start of Edits>\r\n"
    " 1 2                 10                 12 \r\n"
    " 3 2                 30                 33 \r\n<End of Edits>";

constexpr const char* kImpDiff =
    "<Number of Edits>\r\n 1              \r\n<Start of Edits>\r\n"
    " 1 2                 12                 10 \r\n<End of Edits>";

class EvaluateCommand : public ::testing::Test {
 protected:
  std::string files(const std::string& pert = kPertDiff) {
    return dir_.write("pert_res.txt", pert) + " " + dir_.write("imp_res.txt", kImpDiff) + " " +
           dir_.write("sample_sst.txt", kSummary) + " " + dir_.path("sample_res.xls");
  }
  TempDir dir_;
};

TEST_F(EvaluateCommand, SaysWhereTheResultsWent) {
  const CommandRun run = olvaren("evaluate " + files() + " --no-imputations");
  ASSERT_EQ(run.status, 0) << run.output;
  EXPECT_EQ(run.output, "Results written to " + dir_.path("sample_res.xls") + "\n");
  const std::string results = read_file(dir_.path("sample_res.xls"));
  EXPECT_EQ(results.rfind("\tx\r\nalpha\t0.500000\t \r\nbeta \t0.000000\t \r\n", 0), 0u) << results;
}

TEST_F(EvaluateCommand, SaysWhenCellsWereOutOfStep) {
  std::string pert = kPertDiff;
  pert.replace(pert.find(" 2              "), 16, " 3              ");
  // Record 1 twice: the repeat is behind the next cell.
  pert.replace(pert.find(" 3 2"), 0, " 1 2                 10                 12 \r\n");
  const CommandRun run = olvaren("evaluate " + files(pert));
  EXPECT_EQ(run.status, 0) << run.output;
  EXPECT_EQ(run.output, "Results written to " + dir_.path("sample_res.xls") +
                            "\nThe results are complete, but 1 cell was out of step with the "
                            "differences files\n");
}

TEST_F(EvaluateCommand, PrintsTheFormsMessageWhenItFails) {
  const CommandRun summary = olvaren("evaluate " + files() + " --na-bound 5 --ids " +
                                     dir_.path("none.txt") + " --probabilities " +
                                     dir_.write("p.txt", "1 0.5\r\n"));
  EXPECT_EQ(summary.status, 1);
  EXPECT_EQ(summary.output, "Error with Identifer file\n");

  const CommandRun missing = olvaren("evaluate " + dir_.path("none.txt") + " " + files().substr(files().find(' ') + 1));
  EXPECT_EQ(missing.status, 1);
  EXPECT_EQ(missing.output, "Error in perturbed differences file ( 0)\n");

  EXPECT_EQ(olvaren("evaluate a b c").status, 2);
  EXPECT_EQ(olvaren("evaluate a b c d --probabilities p").status, 2);
  EXPECT_EQ(olvaren("evaluate a b c d --prob-delin semicolon").status, 2);
  EXPECT_EQ(olvaren("evaluate --help").status, 0);
}

}  // namespace
