// The output guard of the tools' writers: an output that is an input under any
// name, and an existing file that holds something other than the writer's files.
#include "workflow/common/output_guard.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/temp_dir.h"

namespace {

using olvaren::shell::holds_other_than;
using olvaren::shell::input_named_by;
using olvaren::testing::TempDir;

TEST(OutputGuard, FindsTheInputThatTheOutputNamesHoweverItIsSpelled) {
  const TempDir dir;
  const std::string data = dir.write("d.txt", "1 2\r\n");
  const std::string other = dir.write("e.txt", "1 2\r\n");
  std::filesystem::create_symlink(data, dir.path("link.txt"));
  std::filesystem::create_hard_link(data, dir.path("second.txt"));
  const std::vector<std::string> inputs = {"", other, data};
  const struct {
    std::string output;
    std::optional<std::size_t> input;
  } cases[] = {
      {data, 2},
      {dir.path("./d.txt"), 2},
      {dir.path("link.txt"), 2},
      {dir.path("second.txt"), 2},
      {other, 1},
      {dir.path("new.txt"), std::nullopt},  // a file not yet written is no input
      {"", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(input_named_by(c.output, inputs), c.input) << c.output;
}

TEST(OutputGuard, AnExistingFileWithOtherContentsIsNotTheWritersToReplace) {
  const TempDir dir;
  const struct {
    const char* contents;
    bool other;
  } cases[] = {
      {nullptr, false},  // no file
      {"", false},
      {"//Summary Statistics \r\n//Number of Observations \r\n", false},
      {"//Summary Statistics", false},
      {"//Summary", true},
      {"1,2,3\r\n", true},
      {"// Options file\r\n", true},
  };
  for (const auto& c : cases) {
    const std::string path = dir.path("f.txt");
    std::filesystem::remove(path);
    if (c.contents != nullptr) dir.write("f.txt", c.contents);
    EXPECT_EQ(holds_other_than(path, "//Summary Statistics"), c.other)
        << (c.contents == nullptr ? "no file" : c.contents);
  }
}

}  // namespace
