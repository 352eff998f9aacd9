// What a file name stands for on disk after a tool failed on it.
#include "workflow/common/file_state.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/support/temp_dir.h"

namespace {

using olvaren::shell::FileState;
using olvaren::shell::input_state;
using olvaren::shell::output_state;
using olvaren::testing::TempDir;

TEST(FileState, TellsApartTheReasonsAnInputCannotBeRead) {
  const TempDir dir;
  const std::string data = dir.write("true.txt", "1 2\n");
  std::filesystem::create_directory(dir.path("folder"));
  EXPECT_EQ(input_state(data), FileState::kUsable);
  EXPECT_EQ(input_state(dir.path("ture.txt")), FileState::kMissing);
  EXPECT_EQ(input_state(dir.path("nowhere/true.txt")), FileState::kNoFolder);
  EXPECT_EQ(input_state(dir.path("folder")), FileState::kFolder);
  EXPECT_EQ(input_state(dir.write("empty.txt", "")), FileState::kEmpty);
}

TEST(FileState, TellsAnOutputThatIsAnInputFromOneThatCannotBeWritten) {
  const TempDir dir;
  const std::string data = dir.write("true.txt", "1 2\n");
  std::filesystem::create_directory(dir.path("folder"));
  EXPECT_EQ(output_state(dir.path("./true.txt"), {data}), FileState::kAnInput);
  EXPECT_EQ(output_state(dir.path("nowhere/res.txt"), {data}), FileState::kNoFolder);
  EXPECT_EQ(output_state(dir.path("folder"), {data}), FileState::kFolder);
  EXPECT_EQ(output_state(dir.write("res.txt", "x"), {data}), FileState::kUsable);
}

TEST(FileState, SaysWhatToMendForEveryStateThatShowsAFault) {
  for (const FileState state : {FileState::kMissing, FileState::kNoFolder, FileState::kFolder,
                                FileState::kDenied, FileState::kEmpty, FileState::kAnInput}) {
    const std::string text = olvaren::shell::file_state_sentence(state, "data file", "a.txt");
    EXPECT_EQ(text.rfind("The data file a.txt ", 0), 0u) << text;
    EXPECT_NE(text.find(':'), std::string::npos) << text;
  }
  EXPECT_EQ(olvaren::shell::file_state_sentence(FileState::kUsable, "data file", "a.txt"), "");
}

}  // namespace
