// The committed example files are exactly what their generator writes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "tests/support/temp_dir.h"

namespace {

using olvaren::testing::read_file;
using olvaren::testing::TempDir;

TEST(MakeExamples, RegeneratesTheCommittedFiles) {
  const TempDir dir;
  const std::string command = std::string(OLVAREN_MAKE_EXAMPLES_PATH) + " " + dir.root().string();
  ASSERT_EQ(std::system(command.c_str()), 0);
  for (const char* name : {"true_data.txt", "perturbed_data.txt", "final_data.txt",
                           "true_data_ss_opt.txt", "identifiers.txt", "probabilities.txt"}) {
    const std::string committed = read_file(std::string(OLVAREN_SOURCE_DIR) + "/examples/" + name);
    ASSERT_FALSE(committed.empty()) << name;
    EXPECT_EQ(read_file(dir.path(name)), committed) << name;
  }
}

}  // namespace
