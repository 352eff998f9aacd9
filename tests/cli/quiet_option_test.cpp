// --quiet, which turns off the progress bar of the long commands, is taken by
// each of them and changes nothing they print or write when the error output
// is no terminal (as here, where no bar is drawn either way).
#include <gtest/gtest.h>

#include <cctype>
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

// The output with every step time read as "T".
std::string without_times(std::string output) {
  const std::string mark = "done in ";
  for (std::size_t at = output.find(mark); at != std::string::npos;
       at = output.find(mark, at + 1)) {
    std::size_t end = at + mark.size();
    while (end < output.size() &&
           (std::isdigit(static_cast<unsigned char>(output[end])) || output[end] == '.'))
      ++end;
    output.replace(at + mark.size(), end - at - mark.size(), "T");
  }
  return output;
}

TEST(QuietOption, EachLongCommandTakesItAndPrintsAndWritesTheSame) {
  const TempDir dir;
  const std::string out = dir.path("out");
  const std::string truth = example("true_data.txt");
  const std::string perturbed = example("perturbed_data.txt");
  const std::string final_data = example("final_data.txt");
  struct Case {
    std::string command;
    std::string written;
  };
  const Case cases[] = {
      {"run " + truth + " " + perturbed + " " + final_data + " --out " + out,
       out + "/true_data_res.xls"},
      {"summary " + example("true_data_ss_opt.txt") + " --out " + dir.path("s.txt"),
       dir.path("s.txt")},
      {"compare " + truth + " " + perturbed + " " + dir.path("d.txt") + " --header",
       dir.path("d.txt")},
      {"evaluate " + out + "/true_data_pert_res.txt " + out + "/perturbed_data_imp_res.txt " + out +
           "/true_data_sst.txt " + dir.path("r.xls"),
       dir.path("r.xls")},
  };
  for (const Case& c : cases) {
    const CommandRun plain = olvaren(c.command);
    ASSERT_EQ(plain.status, 0) << c.command << "\n" << plain.output;
    const std::string written = read_file(c.written);
    ASSERT_FALSE(written.empty()) << c.command;
    const CommandRun quiet = olvaren(c.command + " --quiet");
    EXPECT_EQ(quiet.status, 0) << c.command << "\n" << quiet.output;
    EXPECT_EQ(without_times(quiet.output), without_times(plain.output)) << c.command;
    EXPECT_EQ(read_file(c.written), written) << c.command;
  }
}

}  // namespace
