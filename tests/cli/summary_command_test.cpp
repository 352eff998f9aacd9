// The summary command of the olvaren tool, run as a user runs it: the
// options file read as the summary tool reads it, es_stats, the tool's message.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/summary/summary_stats.h"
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

// The summary statistics of the example data, written by the engine itself.
std::string engine_summary_of_example(const TempDir& dir) {
  std::vector<std::string> names = {"id", "age", "income", "region", "education", "hours"};
  std::vector<char*> name_list;
  name_list.reserve(names.size());
  for (std::string& name : names) name_list.push_back(name.data());
  const std::int32_t types[] = {1, 1, 1, 3, 2, 1};
  const std::int32_t counts[] = {0, 0, 0, 5, 4, 0};
  std::vector<std::int32_t> codes(600, 0);
  for (std::size_t k = 0; k < 5; ++k) codes[300 + k] = static_cast<std::int32_t>(k) + 1;
  for (std::size_t k = 0; k < 4; ++k) codes[400 + k] = static_cast<std::int32_t>(k) + 1;
  const std::string data = example("true_data.txt");
  const std::string sum_file = dir.path("engine_sst.txt");
  olvaren::SummaryRequest request;
  request.data_file = data.c_str();
  request.sum_file = sum_file.c_str();
  request.num_obs = 200;
  request.num_vars = 6;
  request.delin = 2;
  request.header = 1;
  request.var_names = name_list.data();
  request.var_types = types;
  request.cat_counts = counts;
  request.cat_values = codes.data();
  request.max_cats = 100;
  EXPECT_EQ(olvaren::compute_summary_stats(request).code, 0);
  return read_file(sum_file);
}

TEST(SummaryCommand, SummarisesTheExampleDataFromItsOptionsFile) {
  const TempDir dir;
  const std::string out = dir.path("true_data_sst.txt");
  const CommandRun run = olvaren("summary " + example("true_data_ss_opt.txt") + " --out " + out);
  ASSERT_EQ(run.status, 0) << run.output;
  EXPECT_EQ(run.output, "Calculations complete: " + out + "\n");
  EXPECT_EQ(read_file(out), engine_summary_of_example(dir));
}

TEST(SummaryCommand, NamesOfTheOptionsFileAreTakenInsideItsFolder) {
  const TempDir dir;
  std::filesystem::copy_file(example("true_data.txt"), dir.path("true_data.txt"));
  std::filesystem::copy_file(example("true_data_ss_opt.txt"), dir.path("true_data_ss_opt.txt"));
  const CommandRun run = olvaren("summary " + dir.path("true_data_ss_opt.txt"));
  ASSERT_EQ(run.status, 0) << run.output;
  EXPECT_EQ(run.output, "Calculations complete: " + dir.path("true_data_sst.txt") + "\n");
  EXPECT_EQ(read_file(dir.path("true_data_sst.txt")), engine_summary_of_example(dir));
}

TEST(SummaryCommand, PrintsTheToolsMessagesAndFailsWithThem) {
  const TempDir dir;
  std::string options = read_file(example("true_data_ss_opt.txt"));
  const std::string data = "true_data.txt\r\n";
  options.replace(options.find(data), data.size(), example("true_data.txt") + "\r\n");
  const std::string delineator = "//Input delineator\r\n 2 ";
  std::string unset = options;
  unset.replace(unset.find(delineator), delineator.size(), "//Input delineator\r\n-1 ");
  dir.write("unset.txt", unset);
  std::string cut = options.substr(0, options.find("//Variable <var>region"));
  dir.write("cut.txt", cut);
  const struct {
    std::string arguments;
    int status;
    std::string output;
  } cases[] = {
      {"summary " + dir.path("unset.txt") + " --out " + dir.path("s.txt"), 1,
       "Delineator not valid\nDelineator not set\nError number  5 (-1)\nThe delineator code -1 "
       "is not one of 0 (blank), 1 (tab) and 2 (comma): mend it in the options file " +
           dir.path("unset.txt") + ".\n"},
      {"summary " + dir.path("cut.txt"), 1,
       "The options file " + dir.path("cut.txt") + " ends before line 31\n"},
      {"summary " + dir.path("absent.txt"), 1,
       "Cannot open the options file " + dir.path("absent.txt") + ": No such file or directory\n"},
      {"summary", 2,
       "olvaren summary: the OPTIONS_FILE is needed\n(see 'olvaren summary --help')\n"},
      {"summary a b", 2,
       "olvaren summary: one options file is needed, not 'b' too\n(see 'olvaren summary "
       "--help')\n"},
      {"summary a --out", 2,
       "olvaren summary: --out needs a file name\n(see 'olvaren summary --help')\n"},
  };
  for (const auto& c : cases) {
    const CommandRun run = olvaren(c.arguments);
    EXPECT_EQ(run.status, c.status) << c.arguments;
    EXPECT_EQ(run.output, c.output) << c.arguments;
  }
  EXPECT_EQ(olvaren("summary --help").status, 0);
}

// -h is the short form of --help, not an options file; a summary file that
// cannot be created says why.
TEST(SummaryCommand, ShowsItsUsageForDashHAndTheSystemsReasonForAFailedWrite) {
  for (const char* help : {"summary -h", "summary --help"}) {
    const CommandRun run = olvaren(help);
    EXPECT_EQ(run.status, 0) << help;
    EXPECT_EQ(run.output.rfind("usage: olvaren summary OPTIONS_FILE", 0), 0u) << run.output;
  }
  const CommandRun run =
      olvaren("summary " + example("true_data_ss_opt.txt") + " --out /nonexistent-folder/sum.txt");
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.output,
            "Results file locked: No such file or directory\nThe summary statistics file "
            "/nonexistent-folder/sum.txt is in a folder that does not exist: check the folder in "
            "its name.\n");
}

// Two variables of three records, weighted from a file; the results file line
// is filled in per case.
std::string weighted_options(const std::string& results_file) {
  return "// Options file\r\n//input File\r\nd.txt\r\n//Number of observations\r\n 3 \r\n"
         "//Number of variables\r\n 2 \r\n//Input delineator\r\n 0 \r\n"
         "//Not appllicable bound\r\n 0 \r\n//Header\r\n 0 \r\n//Use weights\r\n-1 \r\n"
         "//Weights file\r\nw.txt\r\n//Results file\r\n" +
         results_file +
         "\r\n//Variable information\r\n"
         "//Variable <var>a<\\var>\r\n//Variable type\r\n 1 \r\n//End of variable\r\n"
         "//Variable <var>b<\\var>\r\n//Variable type\r\n 1 \r\n//End of variable\r\n"
         "//End of file\r\n";
}

TEST(SummaryCommand, NeverWritesOverTheOptionsFileAnInputOrAnotherFile) {
  const TempDir dir;
  const std::string data = dir.write("d.txt", "1 2\r\n3 4\r\n5 6\r\n");
  const std::string weights = dir.write("w.txt", "1\r\n2\r\n1\r\n");
  const std::string perturbed = dir.write("pert.txt", "1 2\r\n3 9\r\n5 6\r\n");
  const std::string options = dir.path("o.txt");
  const std::string by_out = "; give another --out\n";
  const std::string by_line = "; name another file in the //Results file line of " + options + "\n";
  const struct {
    std::string results_line;
    std::string out;
    std::string output;
  } cases[] = {
      {"s.txt", dir.path("./o.txt"),
       "Error: the summary statistics file " + dir.path("./o.txt") + " is the options file " +
           options + by_out},
      {"o.txt", "",
       "Error: the summary statistics file " + options + " is the options file " + options +
           by_line},
      {"d.txt", "",
       "Error: the summary statistics file " + data + " is the data file " + data + by_line},
      {"s.txt", weights,
       "Error: the summary statistics file " + weights + " is the weights file " + weights +
           by_out},
      {"pert.txt", "",
       "Error: " + perturbed + " (the summary statistics file of " + options +
           ") exists and holds something other than summary statistics" + by_line},
  };
  for (const auto& c : cases) {
    dir.write("o.txt", weighted_options(c.results_line));
    const std::string before[] = {read_file(options), read_file(data), read_file(weights),
                                  read_file(perturbed)};
    const CommandRun run = olvaren("summary " + options + (c.out.empty() ? "" : " --out " + c.out));
    EXPECT_EQ(run.status, 1) << c.results_line << " " << c.out;
    EXPECT_EQ(run.output, c.output);
    const std::string after[] = {read_file(options), read_file(data), read_file(weights),
                                 read_file(perturbed)};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(after[i], before[i]) << c.results_line << " " << i;
  }
  EXPECT_FALSE(file_exists(dir.path("s.txt")));

  // A summary statistics file that exists already is written again.
  dir.write("o.txt", weighted_options("s.txt"));
  for (int run = 0; run < 2; ++run) {
    EXPECT_EQ(olvaren("summary " + options).output,
              "Calculations complete: " + dir.path("s.txt") + "\n");
  }
}

// --threads sets the threads of the reading, and the file is the same for each
// count; a count out of range is a usage error; a data file that cannot be read
// twice is refused before anything is written.
TEST(SummaryCommand, TakesAThreadCountAndRefusesADataFileReadOnlyOnce) {
  const TempDir dir;
  const std::string expected = engine_summary_of_example(dir);
  for (const char* threads : {"1", "3"}) {
    const std::string out = dir.path(std::string("threads_") + threads + "_sst.txt");
    const CommandRun run = olvaren("summary " + example("true_data_ss_opt.txt") + " --out " + out +
                                   " --threads " + threads);
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(read_file(out), expected) << threads;
  }
  for (const char* threads : {"0", "1025", "two", ""}) {
    const CommandRun run = olvaren("summary " + example("true_data_ss_opt.txt") + " --out " +
                                   dir.path("bad_sst.txt") + " --threads " + threads);
    EXPECT_EQ(run.status, 2) << threads;
    EXPECT_FALSE(file_exists(dir.path("bad_sst.txt"))) << threads;
  }
  std::filesystem::copy_file(example("true_data_ss_opt.txt"), dir.path("true_data_ss_opt.txt"));
  ASSERT_EQ(::mkfifo(dir.path("true_data.txt").c_str(), 0600), 0);
  const CommandRun run = olvaren("summary " + dir.path("true_data_ss_opt.txt"));
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.output.find("is read more than once"), std::string::npos) << run.output;
  EXPECT_FALSE(file_exists(dir.path("true_data_sst.txt")));
}

}  // namespace
