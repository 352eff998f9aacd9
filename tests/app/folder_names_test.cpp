// Joining a folder and a bare name, and taking names apart, as the tools build
// the full names they hand to the library.
#include "app/shell/folder_names.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace olvaren::shell;

TEST(FolderNames, JoinStripAndSplit) {
  struct Join {
    const char* folder;
    const char* name;
    const char* full;
  };
  for (const Join& c : std::vector<Join>{{"/data", "true.txt", "/data/true.txt"},
                                         {"/data", "", "/data/"},
                                         {"/", "true.txt", "/true.txt"},
                                         {"", "true.txt", "/true.txt"},
                                         {"/data/", "x", "/data/x"}}) {
    EXPECT_EQ(in_folder(c.folder, c.name), c.full) << c.folder << " " << c.name;
  }
  EXPECT_EQ(without_trailing_separator("/data"), "/data");
  EXPECT_EQ(without_trailing_separator("/data/"), "/data");
  EXPECT_EQ(without_trailing_separator("/"), "");
  EXPECT_EQ(last_component("/a/b/c.txt"), "c.txt");
  EXPECT_EQ(last_component("c.txt"), "c.txt");
  EXPECT_EQ(last_component("a/b/"), "");
  EXPECT_EQ(last_component(""), "");
}

}  // namespace
