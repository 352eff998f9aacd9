// The study command run as a user runs it: failed and timed-out runs recorded
// while the study goes on, folder and command methods measured as run measures
// them, file names that stay one word of a method's command, refused study
// files, and the bundled example study.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "cli/study_file.h"
#include "tests/support/command_run.h"
#include "tests/support/temp_dir.h"

namespace {

using olvaren::testing::CommandRun;
using olvaren::testing::file_exists;
using olvaren::testing::olvaren;
using olvaren::testing::read_file;
using olvaren::testing::TempDir;

std::string example(const char* name) {
  return std::string(OLVAREN_SOURCE_DIR) + "/examples/" + name;
}

std::string in_quotes(const std::string& path) { return "'" + path + "'"; }

// A folder with the example's true data, its options file and a study file.
struct StudyFolder {
  TempDir dir;
  std::string truth = dir.write("true_data.txt", read_file(example("true_data.txt")));
  std::string options =
      dir.write("true_data_ss_opt.txt", read_file(example("true_data_ss_opt.txt")));

  std::string study(const std::string& methods, const std::string& name = "study.toml",
                    int replicates = 1) const {
    return dir.write(name,
                     "true_data = \"true_data.txt\"\nreplicates = " + std::to_string(replicates) +
                         "\n[perturbation]\nseed = 7\nmissing = 0.1\n" + methods);
  }
};

// The lines of a file without their CR LF ends.
std::vector<std::string> lines_of(const std::string& path) {
  std::vector<std::string> lines;
  const std::string text = read_file(path);
  for (std::size_t begin = 0; begin < text.size();) {
    std::size_t end = text.find('\n', begin);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(begin, end - begin);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
    begin = end + 1;
  }
  return lines;
}

// A placeholder's file name holding blanks and ";" is one word of the command:
// the copy succeeds, which it could not if a shell split the name.
TEST(StudyCommand, RecordsFailedAndTimedOutRunsAndGoesOn) {
  const StudyFolder folder;
  const std::string study = folder.study(R"(
[[methods]]
name = "fails"
command = ["/bin/false"]
[[methods]]
name = "slow"
command = "/bin/sleep 30"
time_limit = 1
[[methods]]
name = "copy"
command = ["/bin/cp", "{perturbed}", "{final}"]
)");
  const std::string out = folder.dir.path("out dir; touch gone");
  const CommandRun run =
      olvaren("study " + in_quotes(study) + " --out " + in_quotes(out) + " --jobs 4");
  ASSERT_EQ(run.status, 1) << run.output;
  const std::vector<std::string> runs = lines_of(out + "/study_runs.csv");
  ASSERT_EQ(runs.size(), 5U) << run.output;
  EXPECT_EQ(runs[0], "method,replicate,status,seconds,message");
  EXPECT_TRUE(runs[1].starts_with("none,1,ok,")) << runs[1];
  EXPECT_TRUE(runs[2].starts_with("fails,1,failed,")) << runs[2];
  EXPECT_NE(runs[2].find("exited with status 1"), std::string::npos) << runs[2];
  EXPECT_TRUE(runs[3].starts_with("slow,1,timeout,")) << runs[3];
  EXPECT_NE(runs[3].find("time limit of 1 s"), std::string::npos) << runs[3];
  EXPECT_TRUE(runs[4].starts_with("copy,1,ok,")) << runs[4];
  EXPECT_FALSE(file_exists(folder.dir.path("gone")));
  EXPECT_EQ(read_file(out + "/copy/rep1/final.txt"),
            read_file(out + "/replicates/rep1/perturbed.txt"));
  // The measures of the runs that were evaluated, the copy's those of the baseline.
  std::size_t none_rows = 0;
  std::size_t copy_rows = 0;
  for (const std::string& line : lines_of(out + "/study_measures.csv")) {
    none_rows += line.starts_with("none,1,");
    copy_rows += line.starts_with("copy,1,");
    EXPECT_FALSE(line.starts_with("fails,") || line.starts_with("slow,")) << line;
  }
  EXPECT_GT(none_rows, 0U);
  EXPECT_EQ(copy_rows, none_rows);
  EXPECT_EQ(read_file(out + "/copy/rep1/measures.csv"), read_file(out + "/none/rep1/measures.csv"));
  // The imputed cells of each evaluated run, per continuous variable.
  const std::string page = read_file(out + "/method_comparison.html");
  EXPECT_NE(page.find("imputed cells of income per method"), std::string::npos);
}

// Both kinds of method give, byte for byte, the tidy measures of olvaren run on
// the same files; the second replicate is the perturbation of seed + 1.
TEST(StudyCommand, FolderAndCommandMethodsMeasureAsRunDoes) {
  const StudyFolder folder;
  const std::string final_data = read_file(example("final_data.txt"));
  std::filesystem::create_directory(folder.dir.path("finals"));
  folder.dir.write("finals/final_rep1.txt", final_data);
  folder.dir.write("finals/final_rep2.txt", final_data);
  const std::string source = folder.dir.write("final_source.txt", final_data);
  const std::string study = folder.study(R"(
[[methods]]
name = "kept"
folder = "finals"
[[methods]]
name = "copied"
command = ["/bin/cp", ")" + source + R"(", "{final}"]
)",
                                         "study.toml", 2);
  const std::string out = folder.dir.path("out");
  const CommandRun run = olvaren("study " + study + " --out " + out);
  ASSERT_EQ(run.status, 0) << run.output;
  const std::string rep2 = out + "/replicates/rep2/";
  const CommandRun perturb = olvaren("perturb " + folder.truth + " --out " +
                                     folder.dir.path("seed8.txt") + " --seed 8 --missing 0.1");
  ASSERT_EQ(perturb.status, 0) << perturb.output;
  EXPECT_EQ(read_file(rep2 + "perturbed.txt"), read_file(folder.dir.path("seed8.txt")));
  const std::string tidy = folder.dir.path("run.csv");
  const CommandRun by_run =
      olvaren("run " + folder.truth + " " + rep2 + "perturbed.txt " + source + " --options " +
              folder.options + " --out " + folder.dir.path("run") + " --log " + rep2 +
              "perturbed_log.csv --tidy " + tidy);
  ASSERT_EQ(by_run.status, 0) << by_run.output;
  EXPECT_EQ(read_file(out + "/kept/rep2/measures.csv"), read_file(tidy));
  EXPECT_EQ(read_file(out + "/copied/rep2/measures.csv"), read_file(tidy));
  EXPECT_NE(read_file(out + "/none/rep2/measures.csv"), read_file(tidy));
}

// The summary of the true data is made once for the study and the differences
// of the true and the perturbed data once per replicate: each run's folder holds
// the same file under olvaren run's name, with run's bytes, and the folder they
// were made in is gone.
TEST(StudyCommand, MakesTheSharedStepsOnceForEveryRun) {
  const StudyFolder folder;
  const std::string study = folder.study(
      "[[methods]]\nname = \"copy\"\ncommand = [\"/bin/cp\", \"{perturbed}\", \"{final}\"]\n",
      "study.toml", 2);
  const std::string out = folder.dir.path("out");
  const CommandRun run = olvaren("study " + study + " --out " + out + " --jobs 3");
  ASSERT_EQ(run.status, 0) << run.output;
  const std::string sum = "/true_data_sst.txt";
  const std::string pert = "/true_data_pert_res.txt";
  for (const char* method : {"none/", "copy/"}) {
    for (const char* replicate : {"rep1", "rep2"}) {
      const std::string run_folder = out + "/" + method + replicate;
      EXPECT_TRUE(std::filesystem::equivalent(run_folder + sum, out + "/none/rep1" + sum))
          << run_folder;
      EXPECT_TRUE(std::filesystem::equivalent(run_folder + pert, out + "/none/" + replicate + pert))
          << run_folder;
    }
  }
  EXPECT_FALSE(std::filesystem::equivalent(out + "/copy/rep2" + pert, out + "/none/rep1" + pert));
  EXPECT_FALSE(file_exists(out + "/.shared"));
  const std::string rep2 = out + "/replicates/rep2/perturbed.txt";
  const CommandRun by_run =
      olvaren("run " + folder.truth + " " + rep2 + " " + rep2 + " --out " + folder.dir.path("run"));
  ASSERT_EQ(by_run.status, 0) << by_run.output;
  EXPECT_EQ(read_file(out + "/copy/rep2" + sum), read_file(folder.dir.path("run") + sum));
  EXPECT_EQ(read_file(out + "/copy/rep2" + pert), read_file(folder.dir.path("run") + pert));
}

TEST(StudyCommand, RefusesBadStudyFilesNamingTheKey) {
  struct Case {
    const char* name;
    std::string text;
    const char* expected;
  };
  const std::string head = "true_data = \"true_data.txt\"\n";
  const std::string perturbation = "[perturbation]\nseed = 7\nmissing = 0.1\n";
  const std::vector<Case> cases = {
      {"study.toml", perturbation, "study.toml: true_data: missing"},
      {"study.toml", head + "replicates = 0\n" + perturbation, "study.toml:2: replicates: needs"},
      {"study.toml", head + "[perturbation]\nseed = 7\nmissin = 0.1\n",
       "study.toml:4: perturbation.missin: unknown key"},
      {"study.toml", head + "[perturbation]\nmissing = 0.1\n", "perturbation.seed: missing"},
      {"study.toml", head + "[perturbation]\nseed = 7\nmissing = { salary = 0.1 }\n",
       "perturbation: "},
      {"study.toml",
       head + perturbation + "[[methods]]\nname = \"m\"\nfolder = \"f\"\ncommand = \"x\"\n",
       "methods[1]: needs either command"},
      {"study.toml",
       head + perturbation + "[[methods]]\nname = \"m\"\ncommand = \"x {perturbd}\"\n",
       "study.toml:7: methods[1].command: {perturbd} is no placeholder"},
      {"study.toml", head + perturbation + "[[methods]]\nname = \"none\"\ncommand = \"x\"\n",
       "methods[1].name: 'none' is the do-nothing method"},
      {"study.toml", head + perturbation + "[[methods]]\nname = \"m\"\ncommand = \"x 'y\"\n",
       "methods[1].command: a quote ' is not closed"},
      {"study.toml", "true_data = \n", "study.toml:1: not TOML"},
      {"study.json",
       R"({"true_data": "true_data.txt", "perturbation": {"seed": 1, "missing": null}})",
       "study.json: perturbation.missing: null is no value"},
      {"study.json", R"({"true_data": "true_data.txt", "perturbation": {"seed": 1, "missing": 2}})",
       "study.json: perturbation.missing: --missing needs a rate"},
  };
  for (const Case& c : cases) {
    const StudyFolder folder;
    const std::string study = folder.dir.write(c.name, c.text);
    const std::string out = folder.dir.path("out");
    const CommandRun run = olvaren("study " + study + " --out " + out);
    EXPECT_EQ(run.status, 1) << c.text << "\n" << run.output;
    EXPECT_NE(run.output.find(c.expected), std::string::npos) << c.text << "\n" << run.output;
    EXPECT_FALSE(file_exists(out)) << c.text;
  }
}

// A folder the study would empty and that holds an input is refused, even with
// --force, and the input stays.
TEST(StudyCommand, NeverEmptiesAFolderHoldingAnInput) {
  const StudyFolder folder;
  std::filesystem::create_directory(folder.dir.path("kept"));
  const std::string final_file =
      folder.dir.write("kept/final_rep1.txt", read_file(example("final_data.txt")));
  const std::string study = folder.study("[[methods]]\nname = \"kept\"\nfolder = \"kept\"\n");
  const CommandRun run = olvaren("study " + study + " --out " + folder.dir.path("") + " --force");
  EXPECT_EQ(run.status, 1) << run.output;
  EXPECT_NE(run.output.find("holds the input"), std::string::npos) << run.output;
  EXPECT_EQ(read_file(final_file), read_file(example("final_data.txt")));
}

TEST(StudyCommand, SplitsACommandTextAtBlanksOutsideQuotes) {
  struct Case {
    const char* text;
    std::vector<std::string> words;
  };
  const std::vector<Case> cases = {
      {"a  b\tc", {"a", "b", "c"}},
      {"run 'two words' \"x;y\" ''", {"run", "two words", "x;y", ""}},
      {"p a\"b c\"d", {"p", "ab cd"}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> words;
    EXPECT_FALSE(olvaren::cli::split_command(c.text, words)) << c.text;
    EXPECT_EQ(words, c.words) << c.text;
  }
  std::vector<std::string> words;
  EXPECT_TRUE(olvaren::cli::split_command("a \"b", words));
  EXPECT_EQ(olvaren::cli::substituted("{final}.{seed}{x}", {{"final", "a b;c"}, {"seed", "1"}}),
            "a b;c.1{x}");
}

TEST(StudyCommand, RunsTheExampleStudy) {
  const TempDir dir;
  const std::string out = dir.path("study_out");
  const CommandRun run = olvaren("study " + example("study/study.toml") + " --out " + out);
  ASSERT_EQ(run.status, 0) << run.output;
  const std::vector<std::string> runs = lines_of(out + "/study_runs.csv");
  ASSERT_EQ(runs.size(), 10U) << run.output;
  for (std::size_t i = 1; i < runs.size(); ++i) {
    EXPECT_NE(runs[i].find(",ok,"), std::string::npos) << runs[i];
  }
  const std::string page = read_file(out + "/method_comparison.html");
  for (const char* method : {"none", "mean", "hotdeck"}) {
    EXPECT_NE(page.find(method), std::string::npos) << method;
    for (const char* replicate : {"1", "2", "3"}) {
      EXPECT_TRUE(file_exists(out + "/" + method + "/rep" + replicate + "/measures.csv"));
    }
  }
  // Every cell the methods fill was missing in the perturbed data.
  for (const std::string line : {"mean,1,income,continuous,missing_mcar:missed,0,error_kind",
                                 "hotdeck,1,income,continuous,missing_mcar:missed,0,error_kind"}) {
    EXPECT_NE(read_file(out + "/study_measures.csv").find(line), std::string::npos) << line;
  }
}

}  // namespace
