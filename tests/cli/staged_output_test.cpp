#include "cli/staged_output.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "tests/support/temp_dir.h"

namespace olvaren::cli {
namespace {

namespace fs = std::filesystem;
using olvaren::testing::file_exists;
using olvaren::testing::read_file;
using olvaren::testing::TempDir;

void write_text(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

TEST(StagedOutput, WritesBesideTheFinalNameAndRenamesIntoPlace) {
  const TempDir dir;
  const std::string final_name = dir.write("d.txt", "old");
  {
    StagedOutput output(final_name, {dir.path("base.txt")});
    ASSERT_NE(output.path(), final_name);
    EXPECT_EQ(fs::path(output.path()).parent_path(), fs::path(final_name).parent_path());
    EXPECT_EQ(fs::path(output.path()).filename().string().rfind(".d.txt.tmp-", 0), 0u);
    write_text(output.path(), "new");
    EXPECT_EQ(read_file(final_name), "old");
    ASSERT_TRUE(output.publish());
    EXPECT_FALSE(file_exists(output.path()));
  }
  EXPECT_EQ(read_file(final_name), "new");
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path("")), fs::directory_iterator()), 1);
}

// Two writers of one name at once: the name ends with one whole file.
TEST(StagedOutput, TwoWritersOfOneNameLeaveOneWholeFile) {
  const TempDir dir;
  const std::string final_name = dir.path("d.txt");
  StagedOutput first(final_name, {});
  StagedOutput second(final_name, {});
  ASSERT_NE(first.path(), second.path());
  write_text(first.path(), "first, complete\n");
  write_text(second.path(), "second");
  write_text(second.path(), "second, complete\n");
  ASSERT_TRUE(second.publish());
  ASSERT_TRUE(first.publish());
  EXPECT_EQ(read_file(final_name), "first, complete\n");
}

TEST(StagedOutput, LeavesTheFinalNameAsItWasWhenNothingIsPublished) {
  const TempDir dir;
  const std::string final_name = dir.write("d.txt", "old");
  std::string temporary;
  {
    const StagedOutput output(final_name, {});
    temporary = output.path();
    write_text(temporary, "half");
  }
  EXPECT_FALSE(file_exists(temporary));
  EXPECT_EQ(read_file(final_name), "old");

  StagedOutput unwritten(dir.path("none.txt"), {});
  EXPECT_TRUE(unwritten.publish());
  EXPECT_FALSE(file_exists(dir.path("none.txt")));
}

// Where a temporary name would change what the writer does, it writes the
// final name itself and fails or refuses there as before.
TEST(StagedOutput, WritesInPlaceWhereATemporaryNameWouldHideAFault) {
  const TempDir dir;
  const std::string input = dir.write("base.txt", "1 2\n");
  fs::create_directory(dir.path("folder"));
  for (const std::string& name :
       {input, dir.path("./base.txt"), dir.path("folder"), dir.path("no/such/d.txt")}) {
    SCOPED_TRACE(name);
    StagedOutput output(name, {input});
    EXPECT_EQ(output.path(), name);
    EXPECT_TRUE(output.publish());
  }
  EXPECT_EQ(read_file(input), "1 2\n");
}

// A link stays a link: its target gets the new file, as writing through it would.
TEST(StagedOutput, ReplacesTheTargetOfALink) {
  const TempDir dir;
  const std::string target = dir.write("target.txt", "old");
  const std::string link = dir.path("link.txt");
  fs::create_symlink(target, link);
  StagedOutput output(link, {});
  write_text(output.path(), "new");
  ASSERT_TRUE(output.publish());
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(read_file(target), "new");
  EXPECT_EQ(output.final_named("cannot write " + output.path()), "cannot write " + link);
}

}  // namespace
}  // namespace olvaren::cli
