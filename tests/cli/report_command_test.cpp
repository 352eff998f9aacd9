// The report command of the olvaren tool, run as a user runs it: a file of the
// report's name is replaced only with --force, and an input never.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/command_run.h"
#include "tests/support/temp_dir.h"

namespace {

using olvaren::testing::CommandRun;
using olvaren::testing::olvaren;
using olvaren::testing::read_file;
using olvaren::testing::TempDir;

std::string example(const char* name) {
  return std::string(OLVAREN_SOURCE_DIR) + "/examples/" + name;
}

// A finished evaluation of the example data: its results table and both
// differences files, with a copy of the perturbed data beside them.
struct FinishedEvaluation {
  TempDir dir;
  std::string perturbed = dir.write("perturbed_data.txt", read_file(example("perturbed_data.txt")));
  std::string results = dir.path("true_data_res.xls");
  std::string pert_diff = dir.path("true_data_pert_res.txt");
  std::string imp_diff = dir.path("perturbed_data_imp_res.txt");

  FinishedEvaluation() {
    const CommandRun run = olvaren("run " + example("true_data.txt") + " " + perturbed + " " +
                                   example("final_data.txt") + " --options " +
                                   example("true_data_ss_opt.txt") + " --out " + dir.path(""));
    EXPECT_EQ(run.status, 0) << run.output;
  }
  [[nodiscard]] std::string report(const std::string& options) const {
    return "report " + results + " " + pert_diff + " " + imp_diff + options;
  }
};

// The notice of a report given neither --options nor --na-bound.
constexpr const char* kDefaultBound =
    "olvaren report: valid value lower bound 0, the default (the summary statistics file does "
    "not hold the bound): give --options with the true data's options file, or --na-bound, when "
    "valid values lie below 0\n";

// A non-finite bound is refused; a report that cannot be created says why.
TEST(ReportCommand, RefusesANonFiniteBoundAndSaysWhyAWriteFailed) {
  const FinishedEvaluation evaluation;
  for (const char* bound : {"nan", "-inf"}) {
    const CommandRun run = olvaren(evaluation.report(std::string(" --na-bound ") + bound));
    EXPECT_EQ(run.status, 2) << bound;
    EXPECT_NE(run.output.find(std::string("--na-bound must be a finite number, not '") + bound),
              std::string::npos)
        << run.output;
  }
  const CommandRun run = olvaren(evaluation.report(" --out /nonexistent-folder/report.html"));
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.output.find("/nonexistent-folder/report.html: No such file or directory"),
            std::string::npos)
      << run.output;
}

TEST(ReportCommand, ReplacesAFileOnlyWithForceAndAnInputNever) {
  const FinishedEvaluation evaluation;
  const std::string& data = evaluation.perturbed;
  const std::string data_before = read_file(data);
  const std::string exists = "Error: " + data +
                             " exists already; give --force to replace it or --out for another "
                             "name\n";
  const CommandRun refused = olvaren(evaluation.report(" --out " + data));
  EXPECT_EQ(refused.status, 1);
  EXPECT_EQ(refused.output, exists);
  EXPECT_EQ(read_file(data), data_before);

  const std::string default_page = evaluation.dir.path("true_data_res_report.html");
  const std::string again = "Error: " + default_page +
                            " exists already; give --force to replace it or --out for another "
                            "name\n";
  const std::string page_before = read_file(default_page);  // written by the run
  EXPECT_EQ(olvaren(evaluation.report("")).output, again);
  EXPECT_EQ(read_file(default_page), page_before);
  EXPECT_EQ(olvaren(evaluation.report(" --force")).output,
            kDefaultBound + ("Report written to " + default_page) + "\n");

  // An input, however it is named, stays as it was with --force too.
  for (const std::string& input : {evaluation.results, evaluation.pert_diff, evaluation.imp_diff}) {
    const std::string spelled = evaluation.dir.path("./") + input.substr(input.rfind('/') + 1);
    const std::string before = read_file(input);
    for (const char* force : {"", " --force"}) {
      const CommandRun run = olvaren(evaluation.report(" --out " + spelled + force));
      EXPECT_EQ(run.status, 1) << spelled << force;
      EXPECT_EQ(run.output, kDefaultBound + ("Error: the report " + spelled) +
                                " would overwrite its input " + input + "\n")
          << force;
      EXPECT_EQ(read_file(input), before);
    }
  }

  const CommandRun forced = olvaren(evaluation.report(" --out " + data + " --force"));
  EXPECT_EQ(forced.status, 0) << forced.output;
  EXPECT_NE(read_file(data).find("<html"), std::string::npos);
}

}  // namespace
