// The binding of ocomp_dll: found beside the program or in a given folder,
// each export bound by name at its first call, and a message naming what is
// missing, followed by the end of the program, when it cannot be found.
#include "app/shell/ocomp_library.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "app/ui/program.h"
#include "tests/support/temp_dir.h"

namespace {

using namespace olvaren;
using olvaren::testing::TempDir;

// Builds and frees a two-name list through the binding; false when a call was refused.
bool round_trip_list(shell::OcompLibrary& library) {
  char** list = nullptr;
  if (!library.list_names(&list, 2, 0, "Id")) return false;
  if (!library.list_names(&list, 2, 1, "Income")) return false;
  EXPECT_STREQ(list[0], "Id");
  EXPECT_STREQ(list[1], "Income");
  return library.free_list(&list, 2);
}

TEST(OcompLibrary, LoadsTheLibraryOfTheBuildFolder) {
  ui::RecordingHost host;
  ui::Program program(host, "Olvaren_evaluation");
  shell::OcompLibrary library(program, OCOMP_DLL_FOLDER);
  EXPECT_TRUE(round_trip_list(library));
  EXPECT_TRUE(host.messages.empty());
  EXPECT_EQ(host.end_count, 0);
}

TEST(OcompLibrary, FindsTheLibraryBesideTheRunningProgram) {
  // The tests are built into the folder that holds the library.
  ASSERT_TRUE(std::filesystem::exists(std::filesystem::path(shell::running_program_folder()) /
                                      shell::OcompLibrary::file_name()));
  ui::RecordingHost host;
  ui::Program program(host, "Olvaren_evaluation");
  shell::OcompLibrary library(program);
  EXPECT_TRUE(round_trip_list(library));
  EXPECT_TRUE(host.messages.empty());
}

TEST(OcompLibrary, MissingLibraryIsNamedAndEndsTheProgram) {
  const TempDir empty;
  ui::RecordingHost host;
  ui::Program program(host, "Olvaren_evaluation");
  shell::OcompLibrary library(program, empty.root().string());
  char** list = nullptr;
  EXPECT_FALSE(library.list_names(&list, 1, 0, "Id"));
  EXPECT_FALSE(library.free_list(&list, 1));  // nothing more is tried or shown
  EXPECT_EQ(host.messages, (std::vector<std::string>{"Cannot find the library ocomp_dll.so"}));
  EXPECT_EQ(host.titles, (std::vector<std::string>{"Olvaren_evaluation"}));
  EXPECT_EQ(host.end_count, 1);
  EXPECT_TRUE(program.ended());
}

TEST(OcompLibrary, MissingExportIsNamedAndEndsTheProgram) {
  // A library of that file name with list_names alone.
  ui::RecordingHost host;
  ui::Program program(host, "Olvaren_evaluation");
  shell::OcompLibrary library(program, FAKE_OCOMP_DLL_FOLDER);
  char** list = nullptr;
  EXPECT_TRUE(library.list_names(&list, 1, 0, "Id"));
  EXPECT_TRUE(host.messages.empty());
  SummaryRequest request;
  request.data_file = "data.txt";
  request.sum_file = "sum.txt";
  request.num_obs = 1;
  request.num_vars = 1;
  request.var_names = list;
  request.max_cats = 100;
  request.weights_file = "";
  EXPECT_FALSE(library.summarise(request).has_value());
  EXPECT_EQ(
      host.messages,
      (std::vector<std::string>{"Cannot find the function es_stats in the library ocomp_dll.so"}));
  EXPECT_EQ(host.end_count, 1);
}

}  // namespace
