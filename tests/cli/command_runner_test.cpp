// The command runner in process: a command whose memory runs out at any block
// ends with exit status 1 and a message, never an abort.
#include "cli/command_runner.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/allocation_probe.h"
#include "tests/support/temp_dir.h"

namespace {

using olvaren::testing::AllocationProbe;
using olvaren::testing::TempDir;

// The status of one command line, with every block from the k-th on failing
// (k = 0: none fails).
int run_with_memory_up_to(const std::vector<std::string>& words, long k) {
  std::vector<std::string> copies = words;
  std::vector<char*> argv;
  argv.reserve(copies.size() + 1);
  for (std::string& word : copies) argv.push_back(word.data());
  argv.push_back(nullptr);
  AllocationProbe probe;
  probe.fail_from(k);
  return olvaren::cli::run_command_line(static_cast<int>(words.size()), argv.data());
}

TEST(CommandRunner, EndsACommandWhoseMemoryRunsOutWithAMessage) {
  const TempDir dir;
  const std::string data =
      dir.write("t.txt", "id,x,c\n1,1.5,1\n2,2.5,2\n3,3.5,1\n4,4.5,2\n5,5.5,1\n");
  const std::string perturbed =
      dir.write("p.txt", "id,x,c\n1,9.5,1\n2,2.5,3\n3,3.5,1\n4,4.5,2\n5,5.5,1\n");
  const std::string final =
      dir.write("f.txt", "id,x,c\n1,1.0,1\n2,2.5,2\n3,3.5,1\n4,4.5,2\n5,5.5,2\n");
  const std::string options = dir.path("t_ss_opt.txt");
  ASSERT_EQ(run_with_memory_up_to({"olvaren", "describe", data}, 0), 0);
  ASSERT_EQ(
      run_with_memory_up_to({"olvaren", "run", data, perturbed, final, "--out", dir.path("")}, 0),
      0);
  const std::vector<std::vector<std::string>> commands = {
      {"olvaren", "describe", data, "--out", dir.path("d_ss_opt.txt"), "--force"},
      {"olvaren", "summary", options, "--out", dir.path("s_sst.txt")},
      {"olvaren", "report", dir.path("t_res.xls"), dir.path("t_pert_res.txt"),
       dir.path("p_imp_res.txt"), "--out", dir.path("page.html"), "--force"},
      {"olvaren", "report", dir.path("t_res.xls"), dir.path("t_pert_res.txt"),
       dir.path("p_imp_res.txt"), "--out", dir.path("page2.html"), "--force", "--options", options},
      {"olvaren", "results", dir.path("t_res.xls"), "--json", "--out", dir.path("r.json")},
      {"olvaren", "results", dir.path("t_res.xls"), "--csv", "--out", dir.path("r.csv")},
      {"olvaren", "evaluate", dir.path("t_pert_res.txt"), dir.path("p_imp_res.txt"),
       dir.path("t_sst.txt"), dir.path("e_res.xls"), "--options", options},
      {"olvaren", "run", data, perturbed, final, "--out", dir.path("again")},
  };
  for (const std::vector<std::string>& words : commands) {
    SCOPED_TRACE(words[1]);
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    long k = 1;
    int status = 1;
    long other_status = 0;  // failed runs that did not end with status 1
    for (; k < 100000 && (status = run_with_memory_up_to(words, k)) != 0; ++k) {
      if (status != 1) ++other_status;
    }
    (void)::testing::internal::GetCapturedStdout();
    const std::string messages = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(other_status, 0);
    EXPECT_EQ(status, 0) << "never completed";
    EXPECT_GT(k, 1);
    EXPECT_NE(messages.find("olvaren " + words[1] + ": not enough memory to finish the command\n"),
              std::string::npos);
  }
}

}  // namespace
