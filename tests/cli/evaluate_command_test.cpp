// The evaluate command of the olvaren tool, run as a user runs it.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/command_run.h"
#include "tests/support/temp_dir.h"

namespace {

using olvaren::testing::CommandRun;
using olvaren::testing::olvaren;
using olvaren::testing::read_file;
using olvaren::testing::run_command;
using olvaren::testing::TempDir;

constexpr const char* kSummary =
    "//Summary Statistics \r\n//Number of Observations \r\n 3 \r\n//Number of Variables  \r\n 2 "
    "\r\n"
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

// The notice of an evaluation given neither --options nor --na-bound.
constexpr const char* kDefaultBound =
    "olvaren evaluate: valid value lower bound 0, the default (the summary statistics file does "
    "not hold the bound): give --options with the true data's options file, or --na-bound, when "
    "valid values lie below 0\n";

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
  EXPECT_EQ(run.output,
            kDefaultBound + ("Results written to " + dir_.path("sample_res.xls")) + "\n");
  const std::string results = read_file(dir_.path("sample_res.xls"));
  EXPECT_EQ(results.rfind("\tx\r\nalpha\t0.500000\t \r\nbeta \t0.000000\t \r\n", 0), 0u) << results;
}

TEST_F(EvaluateCommand, WritesTheTidyResultsWhenAsked) {
  const std::string tidy = dir_.path("sample_res.json");
  const CommandRun run = olvaren("evaluate " + files() + " --no-imputations --tidy " + tidy);
  ASSERT_EQ(run.status, 0) << run.output;
  EXPECT_EQ(run.output, kDefaultBound + ("Results written to " + dir_.path("sample_res.xls")) +
                            "\nTidy results written to " + tidy + "\n");
  EXPECT_EQ(read_file(tidy).rfind("[{\"variable\":\"x\",\"type\":\"continuous\",\"measure\":"
                                  "\"alpha\",\"value\":0.5,\"kind\":\"variable\"},\r\n",
                                  0),
            0u)
      << read_file(tidy);
  const CommandRun over_input =
      olvaren("evaluate " + files() + " --tidy " + dir_.path("sample_sst.txt"));
  EXPECT_EQ(over_input.status, 1);
  EXPECT_NE(over_input.output.find("would overwrite the input"), std::string::npos);
}

TEST_F(EvaluateCommand, SaysWhenCellsWereOutOfStep) {
  std::string pert = kPertDiff;
  pert.replace(pert.find(" 2              "), 16, " 3              ");
  // Record 1 twice: the repeat is behind the next cell.
  pert.replace(pert.find(" 3 2"), 0, " 1 2                 10                 12 \r\n");
  const CommandRun run = olvaren("evaluate " + files(pert));
  EXPECT_EQ(run.status, 0) << run.output;
  EXPECT_EQ(run.output, kDefaultBound + ("Results written to " + dir_.path("sample_res.xls")) +
                            "\nThe results are complete, but 1 cell was out of step with the "
                            "differences files\n");
}

// Four records of x (continuous) and c (categorical) weighing 1, 2, 3 and 4. Record
// 1's x perturbed and imputed 1 off its true value; record 2's x missing in the
// true data and perturbed, then changed; records 3 and 4 of x and record 4 of c
// missing in the true and the perturbed data and filled by the method.
constexpr const char* kWeightedSummary =
    "//Summary Statistics \r\n//Number of Observations \r\n 4 \r\n//Number of Variables  \r\n"
    " 3 \r\n//Sum of weights \r\n 10.000000 \r\n"
    "//Variable <var>id<\\var> \r\n//Variable type \r\n1 \r\n//IQR \r\n 1.000000 \r\n//Sums \r\n"
    " 10.000000 30.000000 2.500000 5.000000 \r\n//Var \r\n 1.000000 \r\n"
    "//Variable <var>x<\\var> \r\n//Variable type \r\n1 \r\n//IQR \r\n 2.000000 \r\n//Sums \r\n"
    " 40.000000 500.000000 10.000000 50.000000 \r\n//Var \r\n 4.000000 \r\n"
    "//Variable <var>c<\\var> \r\n//Variable type \r\n3 \r\n//Number of Categories \r\n3 \r\n"
    "1 2 3  \r\n//Var \r\n 0.500000 \r\n"
    "//End of Summary Statistics \r\n//Use weights \r\n 1 \r\n//Weights \r\n"
    " 1.000000 \r\n 2.000000 \r\n 3.000000 \r\n 4.000000 \r\n";
constexpr const char* kPertWithMissing =
    "<Number of Edits>\r\n 2              \r\n<Start of Edits>\r\n"
    " 1 2                 10                 12 \r\n"
    " 2 2 .                    5 \r\n<End of Edits>";
constexpr const char* kImpFillingMissing =
    "<Number of Edits>\r\n 5              \r\n<Start of Edits>\r\n"
    " 1 2                 12                 11 \r\n"
    " 2 2                  5                  6 \r\n"
    " 3 2 .                    7 \r\n"
    " 4 2 .                    8 \r\n"
    " 4 3 .                    2 \r\n<End of Edits>";

TEST_F(EvaluateCommand, TellsOfTheCellsMissingInTheTrueDataThatTheMethodFilled) {
  const std::string arguments = dir_.write("pert_res.txt", kPertWithMissing) + " " +
                                dir_.write("imp_res.txt", kImpFillingMissing) + " " +
                                dir_.write("sample_sst.txt", kWeightedSummary) + " " +
                                dir_.path("sample_res.xls");
  const std::string c_line =
      "Var  3 (c): 1 cell (weight 4) missing in the true data was filled by the method; it "
      "counts as a correct value changed (beta)\n";
  const CommandRun run = olvaren("evaluate " + arguments);
  ASSERT_EQ(run.status, 0) << run.output;
  EXPECT_EQ(run.output,
            kDefaultBound + ("Results written to " + dir_.path("sample_res.xls")) +
                "\nVar  2 (x): 2 cells (weight 7) missing in the true data were filled by the "
                "method; they count as correct values changed (beta) and their weight enters the "
                "divisor of dL1, dL2, dLinf, m_1, m_2 and the K-S measures, which it makes "
                "smaller\n" +
                c_line);
  // Their weight 7 and the weight 1 of the one pair: dL1 is 1 / 8, not 1.
  const std::string results = read_file(dir_.path("sample_res.xls"));
  EXPECT_NE(results.find("\r\nbeta \t1.000000\t0.250000\t \r\n"), std::string::npos) << results;
  EXPECT_NE(results.find("\r\ndL1  \t0.125000\t\t \r\n"), std::string::npos) << results;

  const CommandRun plain = olvaren("evaluate " + arguments + " --no-imputations");
  ASSERT_EQ(plain.status, 0) << plain.output;
  EXPECT_EQ(plain.output, kDefaultBound + ("Results written to " + dir_.path("sample_res.xls")) +
                              "\nVar  2 (x): 2 cells (weight 7) missing in the true data were "
                              "filled by the method; they count as correct values changed "
                              "(beta)\n" +
                              c_line);

  // An evaluation that fails prints its message alone, whatever the count
  // beside it found, on one thread or several.
  for (const char* threads : {"", " --threads 1"}) {
    const CommandRun failed =
        olvaren("evaluate " + arguments + threads + " --ids " + dir_.path("none.txt") +
                " --probabilities " + dir_.write("p.txt", "1 0.5\r\n"));
    EXPECT_EQ(failed.status, 1) << threads;
    EXPECT_EQ(failed.output,
              kDefaultBound +
                  ("Error with Identifer file\nThe identifier file " + dir_.path("none.txt")) +
                  " does not exist: check its name (spelling, letter case, "
                  "extension).\n")
        << threads;
  }

  // Final values below the bound fill nothing: 7 of record 3 and the 2 of c.
  const CommandRun bounded = olvaren("evaluate " + arguments + " --na-bound 7.5");
  ASSERT_EQ(bounded.status, 0) << bounded.output;
  EXPECT_EQ(bounded.output, "Results written to " + dir_.path("sample_res.xls") +
                                "\nVar  2 (x): 1 cell (weight 4) missing in the true data was "
                                "filled by the method; it counts as a correct value changed "
                                "(beta) and its weight enters the divisor of dL1, dL2, dLinf, "
                                "m_1, m_2 and the K-S measures, which it makes smaller\n");
}

// The true data's options file gives the bound; without it the notice names the default.
TEST_F(EvaluateCommand, TakesTheValidValueLowerBoundFromTheOptionsFile) {
  std::string pert = kPertDiff;
  pert.replace(pert.find("10                 12"), 2, "-4");
  std::string imp = kImpDiff;
  imp.replace(imp.find("12                 10") + 19, 2, "-4");
  const std::string options = dir_.write(
      "sample_ss_opt.txt",
      "// Options file\r\n//input File\r\nsample.txt\r\n//Number of observations\r\n 3 \r\n"
      "//Number of variables\r\n 2 \r\n//Input delineator\r\n 0 \r\n//Not appllicable bound\r\n"
      " -5 \r\n//Header\r\n 0 \r\n//Use weights\r\n 0 \r\n//Results file\r\nsample_sst.txt\r\n"
      "//Variable information\r\n//Variable <var>id<\\var>\r\n//Variable type\r\n 1 \r\n"
      "//End of variable\r\n//Variable <var>x<\\var>\r\n//Variable type\r\n 1 \r\n"
      "//End of variable\r\n//End of file\r\n");
  const std::string arguments =
      dir_.write("pert_res.txt", pert) + " " + dir_.write("imp_res.txt", imp) + " " +
      dir_.write("sample_sst.txt", kSummary) + " " + dir_.path("sample_res.xls");
  const CommandRun by_default = olvaren("evaluate " + arguments);
  ASSERT_EQ(by_default.status, 0) << by_default.output;
  EXPECT_EQ(by_default.output.rfind(kDefaultBound, 0), 0u) << by_default.output;
  const std::string default_results = read_file(dir_.path("sample_res.xls"));

  const CommandRun with_options = olvaren("evaluate " + arguments + " --options " + options);
  ASSERT_EQ(with_options.status, 0) << with_options.output;
  EXPECT_EQ(with_options.output,
            "olvaren evaluate: valid value lower bound -5, from the options file " + options +
                "\nResults written to " + dir_.path("sample_res.xls") + "\n");
  EXPECT_NE(read_file(dir_.path("sample_res.xls")), default_results);
  // --na-bound gives the same results as the options file's bound.
  const std::string options_results = read_file(dir_.path("sample_res.xls"));
  ASSERT_EQ(olvaren("evaluate " + arguments + " --na-bound -5").status, 0);
  EXPECT_EQ(read_file(dir_.path("sample_res.xls")), options_results);
  EXPECT_EQ(olvaren("evaluate " + arguments + " --options " + dir_.path("none.txt")).status, 1);
}

// A summary statistics file naming its weights file by a bare name is read from
// any folder.
TEST_F(EvaluateCommand, FindsTheWeightsFileBesideTheSummaryFromAnotherFolder) {
  std::string summary = kSummary;
  summary.replace(summary.find(" 0 \r\n//Weights \r\n"), 16,
                  "-1 \r\n//Weights \r\n<file>w.txt<\\file>\r\n");
  dir_.write("w.txt", "1\r\n1.5\r\n0.5\r\n");
  const std::string arguments =
      dir_.write("pert_res.txt", kPertDiff) + " " + dir_.write("imp_res.txt", kImpDiff) + " " +
      dir_.write("sample_sst.txt", summary) + " " + dir_.path("sample_res.xls") + " --na-bound 0";
  const TempDir elsewhere;
  const CommandRun run = run_command("cd " + elsewhere.root().string() + " && " + OLVAREN_CLI_PATH +
                                     " evaluate " + arguments + " 2>&1");
  EXPECT_EQ(run.status, 0) << run.output;
  EXPECT_EQ(run.output, "Results written to " + dir_.path("sample_res.xls") + "\n");
}

// Inputs that do not belong together are refused before the evaluation.
TEST_F(EvaluateCommand, RefusesDifferencesFilesThatDoNotBelongTogether) {
  const std::string pert = dir_.write("pert_res.txt", kPertDiff);
  // The method made 11 of the perturbed 12, whose true value is 10.
  std::string method = kImpDiff;
  method.replace(method.find("12                 10") + 19, 2, "11");
  const std::string imp = dir_.write("imp_res.txt", method);
  const std::string sum = dir_.write("sample_sst.txt", kSummary);
  const std::string results = dir_.path("sample_res.xls");
  const CommandRun swapped =
      olvaren("evaluate " + imp + " " + pert + " " + sum + " " + results + " --na-bound 0");
  EXPECT_EQ(swapped.status, 1);
  EXPECT_EQ(swapped.output, "Error: at record 1, variable 2 the perturbed value is 11 in " + imp +
                                " (true against perturbed) but 10 in " + pert +
                                " (perturbed against final): the two differences files are "
                                "swapped or come from different perturbed data; give the "
                                "true/perturbed file first.\nGive --skip-checks to evaluate "
                                "them all the same.\n");
  EXPECT_FALSE(olvaren::testing::file_exists(results));

  std::string other = kPertDiff;
  other.replace(other.find(" 3 2"), 4, " 4 2");
  const CommandRun beyond = olvaren("evaluate " + dir_.write("other_res.txt", other) + " " + imp +
                                    " " + sum + " " + results + " --na-bound 0");
  EXPECT_EQ(beyond.status, 1);
  EXPECT_NE(beyond.output.find("lists a cell at record 4, variable 2, but the summary statistics "
                               "file " +
                               sum + " describes 3 records of 2 variables"),
            std::string::npos)
      << beyond.output;
  EXPECT_EQ(olvaren("evaluate " + imp + " " + pert + " " + sum + " " + results +
                    " --na-bound 0 --skip-checks")
                .status,
            0);
}

// A bound of nan would take every value as valid: only finite bounds are taken.
TEST_F(EvaluateCommand, RefusesANonFiniteBound) {
  for (const char* bound : {"nan", "inf"}) {
    const CommandRun run = olvaren("evaluate " + files() + " --na-bound " + bound);
    EXPECT_EQ(run.status, 2) << bound;
    EXPECT_NE(run.output.find(std::string("--na-bound must be a finite number, not '") + bound),
              std::string::npos)
        << run.output;
  }
}

// --threads sets how many threads the engine uses; every number gives the same table,
// and a count that is no whole number from 1 to 1024 is refused.
TEST_F(EvaluateCommand, TakesAThreadCount) {
  const std::string inputs = files();
  ASSERT_EQ(olvaren("evaluate " + inputs + " --threads 1").status, 0);
  const std::string one_thread = read_file(dir_.path("sample_res.xls"));
  ASSERT_EQ(olvaren("evaluate " + inputs + " --threads 3").status, 0);
  EXPECT_EQ(read_file(dir_.path("sample_res.xls")), one_thread);
  for (const char* count : {"0", "1025", "two", "-1"}) {
    const CommandRun run = olvaren("evaluate " + inputs + " --threads " + count);
    EXPECT_EQ(run.status, 2) << count;
    EXPECT_NE(
        run.output.find(std::string("--threads must be a whole number from 1 to 1024, not '") +
                        count + "'"),
        std::string::npos)
        << run.output;
  }
  EXPECT_EQ(olvaren("evaluate " + inputs + " --threads").status, 2);
  EXPECT_NE(olvaren("evaluate --help").output.find("--threads N"), std::string::npos);
}

TEST_F(EvaluateCommand, PrintsTheFormsMessageWhenItFails) {
  const CommandRun summary =
      olvaren("evaluate " + files() + " --na-bound 5 --ids " + dir_.path("none.txt") +
              " --probabilities " + dir_.write("p.txt", "1 0.5\r\n"));
  EXPECT_EQ(summary.status, 1);
  EXPECT_EQ(summary.output, "Error with Identifer file\nThe identifier file " +
                                dir_.path("none.txt") +
                                " does not exist: check its name (spelling, letter case, "
                                "extension).\n");

  const CommandRun missing =
      olvaren("evaluate " + dir_.path("none.txt") + " " + files().substr(files().find(' ') + 1));
  EXPECT_EQ(missing.status, 1);
  EXPECT_EQ(missing.output, kDefaultBound +
                                ("Error in perturbed differences file ( 0)\nThe perturbed "
                                 "differences file " +
                                 dir_.path("none.txt")) +
                                " does not exist: check its name (spelling, letter case, "
                                "extension).\n");

  EXPECT_EQ(olvaren("evaluate a b c").status, 2);
  EXPECT_EQ(olvaren("evaluate a b c d --probabilities p").status, 2);
  EXPECT_EQ(olvaren("evaluate a b c d --prob-delin semicolon").status, 2);
  EXPECT_EQ(olvaren("evaluate --help").status, 0);
}

}  // namespace
