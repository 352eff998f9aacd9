// The run command on the example data, run as a user runs it: every file it
// writes, its step lines, a failing step, and inputs that are never overwritten.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "tests/support/command_run.h"
#include "tests/support/temp_dir.h"

namespace {

using olvaren::testing::CommandRun;
using olvaren::testing::file_exists;
using olvaren::testing::olvaren;
using olvaren::testing::read_file;
using olvaren::testing::TempDir;

// The example files copied into a fresh folder.
struct ExampleFolder {
  TempDir dir;
  std::string truth = copy("true_data.txt");
  std::string perturbed = copy("perturbed_data.txt");
  std::string final_data = copy("final_data.txt");
  std::string options = copy("true_data_ss_opt.txt");

  std::string copy(const char* name) const {
    return dir.write(name, read_file(std::string(OLVAREN_SOURCE_DIR) + "/examples/" + name));
  }
  [[nodiscard]] std::string inputs() const {
    return read_file(truth) + read_file(perturbed) + read_file(final_data) + read_file(options);
  }
};

// The output with every "done in 0.25 s" and "failed after 0.25 s" read as "T s".
std::string without_times(std::string output) {
  for (const std::string mark : {"done in ", "failed after "}) {
    for (std::size_t at = output.find(mark); at != std::string::npos;
         at = output.find(mark, at + 1)) {
      const std::size_t begin = at + mark.size();
      std::size_t end = begin;
      while (end < output.size() &&
             (std::isdigit(static_cast<unsigned char>(output[end])) || output[end] == '.'))
        ++end;
      if (end > begin) output.replace(begin, end - begin, "T");
    }
  }
  return output;
}

TEST(RunCommand, RunsTheWholeExampleEvaluationUnderTheToolsNames) {
  const ExampleFolder example;
  const std::string before = example.inputs();
  const std::string out = example.dir.path("out");
  const CommandRun run = olvaren("run " + example.truth + " " + example.perturbed + " " +
                                 example.final_data + " --out " + out);
  ASSERT_EQ(run.status, 0) << run.output;
  const std::string o = out + "/";
  // clang-format off
  const std::string expected =
      "[1/5] summary statistics of " + example.truth + "\n"
      "[1/5] done in T s: wrote " + o + "true_data_sst.txt from " + example.options + "\n"
      "[2/5] " + example.truth + " against " + example.perturbed + "\n"
      "[2/5] done in T s: wrote " + o + "true_data_pert_res.txt (67 differences)\n"
      "[3/5] " + example.perturbed + " against " + example.final_data + "\n"
      "[3/5] done in T s: wrote " + o + "perturbed_data_imp_res.txt (68 differences)\n"
      "[4/5] evaluation measures\n"
      "[4/5] done in T s: wrote " + o + "true_data_res.xls\n"
      "[5/5] report\n"
      "[5/5] done in T s: wrote " + o + "true_data_res_report.html\n"
      "Report: " + o + "true_data_res_report.html\n";
  // clang-format on
  EXPECT_EQ(without_times(run.output), expected);
  EXPECT_EQ(example.inputs(), before);

  // The same files as the single commands write.
  const std::string single = example.dir.path("single");
  ASSERT_EQ(olvaren("compare " + example.truth + " " + example.perturbed +
                    " --delin comma --header --out " + single + "_pert.txt")
                .status,
            0);
  EXPECT_EQ(read_file(o + "true_data_pert_res.txt"), read_file(single + "_pert.txt"));
  ASSERT_EQ(olvaren("compare " + example.perturbed + " " + example.final_data +
                    " --delin comma --header --out " + single + "_imp.txt")
                .status,
            0);
  EXPECT_EQ(read_file(o + "perturbed_data_imp_res.txt"), read_file(single + "_imp.txt"));
  ASSERT_EQ(olvaren("evaluate " + o + "true_data_pert_res.txt " + o +
                    "perturbed_data_imp_res.txt " + o + "true_data_sst.txt " + single + "_res.xls")
                .status,
            0);
  EXPECT_EQ(read_file(o + "true_data_res.xls"), read_file(single + "_res.xls"));
  const std::string summary = read_file(o + "true_data_sst.txt");
  EXPECT_EQ(summary.rfind("//Summary Statistics \r\n//Number of Observations \r\n 200 \r\n", 0),
            0u);
  EXPECT_NE(summary.find("//Variable <var>education<\\var> \r\n//Variable type \r\n2 \r\n"),
            std::string::npos);
  const std::string page = read_file(o + "true_data_res_report.html");
  EXPECT_NE(page.find("class=\"chart heatmap\""), std::string::npos);

  // Without imputations and with the record key matched.
  const CommandRun plain =
      olvaren("run " + example.truth + " " + example.perturbed + " " + example.final_data +
              " --out " + out + "2 --no-imputations --match-first");
  ASSERT_EQ(plain.status, 0) << plain.output;
  const std::string measures = read_file(out + "2/true_data_res.xls");
  EXPECT_EQ(std::count(measures.begin(), measures.end(), '\n'), 16);  // heading and 15 rows

  // With the method's probabilities for two records, identified through the true data.
  const std::string probabilities =
      example.dir.write("prob.txt", "3,0.9,0.1,0.5,0.5,0.2\r\n10,0,1,0,0,0.75\r\n");
  const CommandRun scored =
      olvaren("run " + example.truth + " " + example.perturbed + " " + example.final_data +
              " --out " + out + "3 --probabilities " + probabilities + " --prob-delin comma");
  ASSERT_EQ(scored.status, 0) << scored.output;
  const std::string scored_measures = read_file(out + "3/true_data_res.xls");
  EXPECT_EQ(std::count(scored_measures.begin(), scored_measures.end(), '\n'), 34);
  EXPECT_NE(scored_measures.find("\r\nG    \t0.0"), std::string::npos);
  EXPECT_NE(read_file(out + "3/true_data_res_report.html").find("<th>G</th>"), std::string::npos);
}

TEST(RunCommand, EvaluatesAMethodThatChangedNothing) {
  const ExampleFolder example;
  const std::string out = example.dir.path("out");
  const CommandRun run = olvaren("run " + example.truth + " " + example.perturbed + " " +
                                 example.perturbed + " --out " + out);
  ASSERT_EQ(run.status, 0) << run.output;
  EXPECT_NE(run.output.find("perturbed_data_imp_res.txt (0 differences)\n"), std::string::npos)
      << run.output;
  // Every perturbation is still in the data. Each missed error of the nominal
  // region changed category, so its tj has no variance to divide by.
  const std::string measures = read_file(out + "/true_data_res.xls");
  EXPECT_NE(measures.find("\r\nalpha\t1.000000\t1.000000\t1.000000\t1.000000\t1.000000\t \r\n"),
            std::string::npos)
      << measures;
  EXPECT_NE(measures.find("\r\ntj\t0.465940\t0.709206\t\t2.291288\t\t \r\n"), std::string::npos)
      << measures;
  EXPECT_TRUE(file_exists(out + "/true_data_res_report.html"));
}

TEST(RunCommand, TellsOfTheCellsMissingInTheTrueDataThatTheMethodFilled) {
  const ExampleFolder example;
  // Record 2's income, missing in the perturbed data and imputed, missing in the true data too.
  std::string truth = read_file(example.truth);
  const std::string record = "\n2,45,22796.38,";
  ASSERT_NE(truth.find(record), std::string::npos);
  truth.replace(truth.find(record), record.size(), "\n2,45,,");
  example.dir.write("true_data.txt", truth);
  const std::string out = example.dir.path("out");
  const std::string words =
      "1 cell missing in the true data was filled by the method; it counts as a correct value "
      "changed (beta)";
  const std::string line = "Var  3 (income): " + words;
  const std::string divisor =
      " and enters the divisor of dL1, dL2, dLinf, m_1, m_2 and the K-S measures, which it "
      "makes smaller";

  const CommandRun run = olvaren("run " + example.truth + " " + example.perturbed + " " +
                                 example.final_data + " --out " + out);
  ASSERT_EQ(run.status, 0) << run.output;
  EXPECT_NE(without_times(run.output)
                .find("[4/5] done in T s: wrote " + out + "/true_data_res.xls\n" + line + divisor +
                      "\n[5/5] report\n"),
            std::string::npos)
      << run.output;
  const std::string page = read_file(out + "/true_data_res_report.html");
  EXPECT_NE(page.find("<p class=\"note filled-missing\"><b>income</b>: " + words + divisor +
                      ".</p>\r\n<h2>Measures of whole records</h2>"),
            std::string::npos);

  const CommandRun plain = olvaren("run " + example.truth + " " + example.perturbed + " " +
                                   example.final_data + " --out " + out + " --no-imputations");
  ASSERT_EQ(plain.status, 0) << plain.output;
  EXPECT_NE(plain.output.find("true_data_res.xls\n" + line + "\n[5/5] report\n"), std::string::npos)
      << plain.output;
}

// A re-run that stops part way leaves no file of the earlier run under its
// names: no earlier results table or report looks like the new run's.
TEST(RunCommand, ARerunThatStopsLeavesNothingOfTheEarlierRun) {
  const ExampleFolder example;
  const std::string out = example.dir.path("out");
  ASSERT_EQ(olvaren("run " + example.truth + " " + example.perturbed + " " + example.final_data +
                    " --out " + out)
                .status,
            0);
  const CommandRun stopped = olvaren("run " + example.truth + " " + example.perturbed + " " +
                                     example.dir.path("none.txt") + " --out " + out);
  EXPECT_EQ(stopped.status, 1);
  EXPECT_TRUE(file_exists(out + "/true_data_pert_res.txt"));
  for (const char* earlier :
       {"/perturbed_data_imp_res.txt", "/true_data_res.xls", "/true_data_res_report.html"}) {
    EXPECT_FALSE(file_exists(out + earlier)) << earlier;
  }
}

TEST(RunCommand, AFailingStepPrintsItsToolsMessageAndStops) {
  const ExampleFolder example;
  const std::string out = example.dir.path("out");
  const CommandRun missing = olvaren("run " + example.truth + " " + example.perturbed + " " +
                                     example.dir.path("none.txt") + " --out " + out);
  EXPECT_EQ(missing.status, 1);
  EXPECT_NE(without_times(missing.output)
                .find("[3/5] " + example.perturbed + " against " + example.dir.path("none.txt") +
                      "\nError: Edit file empty\nThe Edits file " + example.dir.path("none.txt") +
                      " does not exist: check its name (spelling, letter case, extension).\n"
                      "[3/5] failed after T s\n"),
            std::string::npos)
      << missing.output;
  EXPECT_EQ(missing.output.find("[4/5]"), std::string::npos);
  EXPECT_FALSE(file_exists(out + "/true_data_res.xls"));

  example.dir.write("true_data_ss_opt.txt",
                    "// Options file\r\n//input File\r\nx\r\n//Number of observations\r\n");
  const CommandRun cut = olvaren("run " + example.truth + " " + example.perturbed + " " +
                                 example.final_data + " --out " + out);
  EXPECT_EQ(cut.status, 1);
  EXPECT_NE(cut.output.find("[1/5] failed after"), std::string::npos) << cut.output;
  EXPECT_EQ(cut.output.find("[2/5]"), std::string::npos);

  EXPECT_EQ(olvaren("run " + example.truth + " " + example.perturbed).status, 2);
  EXPECT_EQ(olvaren("run a b c --ids x").status, 2);
}

// Columns in another order in the perturbed data, and an options file whose
// delineator the data do not have, stop the run at the comparison.
TEST(RunCommand, RefusesFilesWhoseColumnsOrDelineatorDoNotAgree) {
  const ExampleFolder example;
  const std::string out = example.dir.path("out");
  std::string swapped = read_file(example.perturbed);
  swapped.replace(0, swapped.find('\n'), "id,income,age,region,education,hours");
  example.dir.write("perturbed_data.txt", swapped);
  const std::string command =
      "run " + example.truth + " " + example.perturbed + " " + example.final_data + " --out " + out;
  const CommandRun run = olvaren(command);
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(
      run.output.find("Error: the column names of " + example.truth + " and " + example.perturbed +
                      " differ: column 2 is \"age\" in the first and \"income\" in the "
                      "second (where it is column 3)"),
      std::string::npos)
      << run.output;
  EXPECT_NE(run.output.find("[2/5] failed after"), std::string::npos) << run.output;
  EXPECT_FALSE(file_exists(out + "/true_data_pert_res.txt"));
  EXPECT_EQ(olvaren(command + " --ignore-names").status, 0);

  std::string options = read_file(example.options);
  const std::string comma = "//Input delineator\r\n 2 ";
  options.replace(options.find(comma), comma.size(), "//Input delineator\r\n 1 ");
  example.dir.write("true_data_ss_opt.txt", options);
  const CommandRun tabs = olvaren(command + " --ignore-names");
  EXPECT_EQ(tabs.status, 1);
  EXPECT_NE(tabs.output.find("with the delineator tab every line of " + example.truth +
                             " is one field, while commas split its lines into 6 fields each; "
                             "correct the delineator (comma) in the options file"),
            std::string::npos)
      << tabs.output;
  EXPECT_NE(olvaren("run --help").output.find("--ignore-names"), std::string::npos);
}

TEST(RunCommand, NeverWritesOverAnInput) {
  const ExampleFolder example;
  // An output folder where the summary statistics file would be the final data.
  const std::string final_named =
      example.dir.write("true_data_sst.txt", read_file(example.final_data));
  const std::string before = read_file(final_named);
  const CommandRun run = olvaren("run " + example.truth + " " + example.perturbed + " " +
                                 final_named + " --out " + example.dir.path(""));
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.output.find("would be written over the input " + final_named), std::string::npos)
      << run.output;
  EXPECT_EQ(run.output.find("[1/5]"), std::string::npos);
  EXPECT_EQ(read_file(final_named), before);
  EXPECT_FALSE(file_exists(example.dir.path("true_data_pert_res.txt")));
}

// text with the output folder read as "OUT".
std::string with_folder_named(std::string text, const std::string& out) {
  for (std::size_t at = text.find(out); at != std::string::npos; at = text.find(out, at)) {
    text.replace(at, out.size(), "OUT");
  }
  return text;
}

// The output with its times read as "T s" and the output folder as "OUT".
std::string as_seen(const std::string& output, const std::string& out) {
  return with_folder_named(without_times(output), out);
}

// Every file of an output folder by name, with its contents (the folder read as "OUT").
std::map<std::string, std::string> folder_files(const std::string& out) {
  std::map<std::string, std::string> files;
  std::error_code failed;
  for (const auto& entry : std::filesystem::directory_iterator(out, failed)) {
    files[entry.path().filename().string()] =
        with_folder_named(read_file(entry.path().string()), out);
  }
  return files;
}

// A run with the steps one after another and runs with the summary and the
// comparisons side by side print the same lines and write the same files.
TEST(RunCommand, StepsSideBySideWriteWhatTheyWriteOneAfterAnother) {
  const ExampleFolder example;
  const std::string command =
      "run " + example.truth + " " + example.perturbed + " " + example.final_data + " --out ";
  const std::string alone = example.dir.path("alone");
  const CommandRun one = olvaren(command + alone + " --threads 1");
  ASSERT_EQ(one.status, 0) << one.output;
  ASSERT_EQ(folder_files(alone).size(), 5u);
  for (const char* threads : {" --threads 8", " --threads 2", ""}) {
    const std::string out = example.dir.path(std::string("side") + threads);
    const CommandRun side = olvaren(command + "'" + out + "'" + threads);
    ASSERT_EQ(side.status, 0) << side.output;
    EXPECT_EQ(as_seen(side.output, out), as_seen(one.output, alone)) << threads;
    EXPECT_EQ(folder_files(out), folder_files(alone)) << threads;
  }
  EXPECT_EQ(olvaren(command + alone + " --threads 0").status, 2);
  EXPECT_EQ(olvaren(command + alone + " --threads").status, 2);
}

// A step that fails stops the run with its own message, whatever the steps
// running beside it did: the outputs of the later steps never appear, nor any
// file under a temporary name, and the folder holds what a run one step after
// another leaves.
TEST(RunCommand, TheFirstStepThatFailsStopsTheRunAsWithOneThread) {
  struct Case {
    const char* what;
    std::function<void(const ExampleFolder&)> spoil;
    const char* options;
    std::string message;
    std::vector<std::string> left;
  };
  const auto replace = [](const std::string& path, const std::string& from, const std::string& to) {
    std::string text = read_file(path);
    ASSERT_NE(text.find(from), std::string::npos) << path;
    text.replace(text.find(from), from.size(), to);
    std::FILE* file = std::fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    std::fwrite(text.data(), 1, text.size(), file);
    std::fclose(file);
  };
  const std::vector<Case> cases = {
      {"the summary: a quote that never closes",
       [&](const ExampleFolder& e) { replace(e.truth, "\n150,", "\n\"150,"); },
       "",
       "Error number  70 ( 150)\n",
       {"true_data_sst.txt"}},
      {"the first comparison: a record key the perturbed data do not have",
       [&](const ExampleFolder& e) { replace(e.truth, "\n2,45,", "\n9999,45,"); },
       " --match-first",
       "Error: record  9999 not in correct order\n",
       {"true_data_pert_res.txt", "true_data_sst.txt"}},
      {"the second comparison: final data that end early",
       [&](const ExampleFolder& e) { replace(e.final_data, "\n151,", "\n"); },
       "",
       "[3/5] DIR/perturbed_data.txt against DIR/final_data.txt\n"
       "Error: not enough values in Edits record  151\n"
       "Record 151 of the Edits file DIR/final_data.txt has fewer than 6 fields separated "
       "by commas. Check that record: a value may be missing from it, or the line may be cut "
       "short.\n"
       "[3/5] failed after T s\n",
       {"perturbed_data_imp_res.txt", "true_data_pert_res.txt", "true_data_sst.txt"}},
  };
  for (const Case& c : cases) {
    const ExampleFolder example;
    c.spoil(example);
    const std::string command = "run " + example.truth + " " + example.perturbed + " " +
                                example.final_data + c.options + " --out ";
    const std::string alone = example.dir.path("alone");
    const std::string side = example.dir.path("side");
    const CommandRun one = olvaren(command + alone + " --threads 1");
    const CommandRun both = olvaren(command + side + " --threads 8");
    EXPECT_EQ(one.status, 1) << c.what;
    EXPECT_EQ(both.status, 1) << c.what;
    // The message names the inputs, in the folder of the example's files.
    std::string message = c.message;
    const std::string root = example.dir.root().string();
    for (std::size_t at = message.find("DIR"); at != std::string::npos;
         at = message.find("DIR", at + root.size())) {
      message.replace(at, 3, root);
    }
    EXPECT_NE(as_seen(both.output, side).find(message), std::string::npos) << c.what << both.output;
    EXPECT_EQ(as_seen(both.output, side), as_seen(one.output, alone)) << c.what;
    const std::map<std::string, std::string> files = folder_files(side);
    EXPECT_EQ(files, folder_files(alone)) << c.what;
    std::vector<std::string> names;
    names.reserve(files.size());
    for (const auto& [name, contents] : files) names.push_back(name);
    EXPECT_EQ(names, c.left) << c.what;
  }
}

}  // namespace
