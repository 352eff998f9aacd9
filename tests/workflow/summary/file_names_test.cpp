// The summary tool's default and full file names.
#include "workflow/summary/file_names.h"

#include <gtest/gtest.h>

namespace olvaren::summary {
namespace {

TEST(FileNames, DefaultsComeFromTheTextBeforeTheFirstDot) {
  const struct {
    const char* data_file;
    const char* options_file;
    const char* sum_file;
  } cases[] = {
      {"survey.dat", "survey_ss_opt.txt", "survey_sst.txt"},
      {"survey", "survey_ss_opt.txt", "survey_sst.txt"},
      {"", "ss_opt.txt", ""},
      {".hidden", "ss_opt.txt", ""},
      {"/data/survey.2024.dat", "/data/survey_ss_opt.txt", "/data/survey_sst.txt"},
      // The folder part is searched as well.
      {"/data.d/survey.dat", "/data_ss_opt.txt", "/data_sst.txt"},
  };
  for (const auto& c : cases) {
    const DefaultNames names = default_names(c.data_file);
    EXPECT_EQ(names.options_file, c.options_file) << c.data_file;
    EXPECT_EQ(names.sum_file, c.sum_file) << c.data_file;
  }
}

TEST(FileNames, FullNamesFollowNamesHoldPath) {
  shell::SharedState state;
  state.work_path = "/data";
  state.names_hold_path = 1;
  EXPECT_EQ(full_name(state, "/data/survey.dat"), "/data/survey.dat");
  state.names_hold_path = 0;
  EXPECT_EQ(full_name(state, "survey.dat"), "/data/survey.dat");
  EXPECT_EQ(bare_name("/data/survey_sst.txt"), "survey_sst.txt");
  EXPECT_EQ(bare_name("survey_sst.txt"), "survey_sst.txt");
}

TEST(FileNames, PickedNamesCarryTheWorkingFolderAlsoAtTheRoot) {
  const struct {
    const char* work_path;
    std::int32_t names_hold_path;
    const char* picked;
  } cases[] = {
      {"/data", 1, "/data/survey.dat"},
      {"", 1, "/survey.dat"},  // the root folder
      {"/data", 0, "survey.dat"},
      {"", 0, "survey.dat"},
  };
  for (const auto& c : cases) {
    shell::SharedState state;
    state.work_path = c.work_path;
    state.names_hold_path = c.names_hold_path;
    EXPECT_EQ(picked_name(state, "survey.dat"), c.picked)
        << c.work_path << " " << c.names_hold_path;
  }
  // A bare name held at the root is opened there too.
  shell::SharedState root;
  root.names_hold_path = 0;
  EXPECT_EQ(full_name(root, "survey_sst.txt"), "/survey_sst.txt");
}

}  // namespace
}  // namespace olvaren::summary
