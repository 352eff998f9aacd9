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

// Results tables of methods compared: the page lands beside the first table,
// --imputations makes one NAME's tables imputations, and a NAME=TABLE that is
// not one or a mix with the files of one evaluation is a usage error.
TEST(ReportCommand, ComparesMethodsFromNamedTables) {
  const TempDir dir;
  const auto table = [&](const char* name, const char* alpha) {
    return dir.write(name, std::string("\tx\r\nalpha\t") + alpha + "\t \r\nbeta \t0.1\t \r\n" +
                               "!vals\t0\t0\t0\t0\t \r\n");
  };
  const std::string a1 = table("a1_res.xls", "0.2");
  const std::string a2 = table("a2_res.xls", "0.4");
  const std::string b1 = table("b1_res.xls", "0.1");
  const std::string methods = " --method A=" + a1 + " --method B=" + b1 + " --method A=" + a2;
  CommandRun run = olvaren("report" + methods);
  ASSERT_EQ(run.status, 0) << run.output;
  const std::string page_file = dir.path("method_comparison.html");
  EXPECT_EQ(run.output, "Report written to " + page_file + "\n");
  const std::string page = read_file(page_file);
  EXPECT_NE(page.find("<td class=\"num\">0.3 &#177; 0.141421"), std::string::npos) << page;
  EXPECT_NE(page.find("<td class=\"num best\">0.1</td>"), std::string::npos);
  EXPECT_EQ(olvaren("report" + methods).status, 1);  // the page exists: --force replaces it
  run = olvaren("report" + methods + " --imputations --force");
  ASSERT_EQ(run.status, 0) << run.output;
  EXPECT_NE(read_file(page_file).find("imputations &#177; 0.141421"), std::string::npos);
  for (const std::string& arguments :
       {std::string(" --method A"), std::string(" --method =x"), " --method A=" + a1 + " " + a1,
        " --method A=" + a1 + " --na-bound 1", std::string(" --imputations")}) {
    run = olvaren("report" + arguments);
    EXPECT_EQ(run.status, 2) << arguments << run.output;
  }
}

// A table given with its differences files adds the distribution functions of
// its imputed cells per continuous variable; the page never replaces one of them.
TEST(ReportCommand, DrawsTheImputedCellsOfMethodsGivenWithDifferencesFiles) {
  const FinishedEvaluation evaluation;
  const std::string page_file = evaluation.dir.path("methods.html");
  const std::string with_files =
      " --method A=" + evaluation.results + "," + evaluation.pert_diff + "," + evaluation.imp_diff;
  CommandRun run = olvaren("report" + with_files + " --method B=" + evaluation.results +
                           " --options " + example("true_data_ss_opt.txt") + " --out " + page_file);
  ASSERT_EQ(run.status, 0) << run.output;
  const std::string page = read_file(page_file);
  std::size_t overlays = 0;
  for (std::size_t at = page.find("<svg class=\"chart distribution overlay\"");
       at != std::string::npos;
       at = page.find("<svg class=\"chart distribution overlay\"", at + 1)) {
    ++overlays;
  }
  EXPECT_EQ(overlays, 3U);  // age, income and hours; region and education are categorical
  EXPECT_NE(page.find(">B (no differences files)</text>"), std::string::npos);

  const std::string before = read_file(evaluation.imp_diff);
  run = olvaren("report" + with_files + " --out " + evaluation.imp_diff + " --force");
  EXPECT_EQ(run.status, 1) << run.output;
  EXPECT_NE(run.output.find("would overwrite its input " + evaluation.imp_diff), std::string::npos)
      << run.output;
  EXPECT_EQ(read_file(evaluation.imp_diff), before);
  for (const std::string& arguments :
       {" --method A=" + evaluation.results + ",," + evaluation.imp_diff,
        " --method A=" + evaluation.results + "," + evaluation.pert_diff + ","}) {
    EXPECT_EQ(olvaren("report" + arguments).status, 2) << arguments;
  }
}

}  // namespace
