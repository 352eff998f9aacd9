// The conversion beside its source that the desktop tools make: the names, the
// files put in place, and the files of those names it never replaces.
#include "workflow/convert/conversion_beside.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

#include "tests/support/temp_dir.h"
#include "tests/workflow/convert/survey_files.h"

namespace olvaren::convert {
namespace {

using testing::read_file;
using testing::SurveyFormat;
using testing::TempDir;

// Every file of the folder (its subfolders too) with its contents.
std::map<std::string, std::string> folder_contents(const TempDir& folder) {
  std::map<std::string, std::string> contents;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder.root())) {
    contents[entry.path().string()] =
        entry.is_regular_file() ? read_file(entry.path().string()) : "";
  }
  return contents;
}

TEST(ConversionBeside, NamesTheFilesAfterTheSourceInItsFolder) {
  const ConversionFiles files = files_beside("/data/survey.sav");
  EXPECT_EQ(files.source, "/data/survey.sav");
  EXPECT_EQ(files.data_file, "/data/survey.csv");
  EXPECT_EQ(files.options_file, "/data/survey_ss_opt.txt");
  EXPECT_EQ(files.labels_file, "/data/survey_labels.csv");
}

TEST(ConversionBeside, ReplacesOnlyAnEarlierConversion) {
  const TempDir folder;
  const std::string source = folder.path("survey.sav");
  testing::write_survey(source, SurveyFormat::kSpss);
  ConversionFiles files;
  ConversionSummary summary;
  ASSERT_FALSE(convert_beside(source, files, summary));
  const std::map<std::string, std::string> converted = folder_contents(folder);
  EXPECT_EQ(converted.size(), 4u);  // the source and the three files, no work folder
  EXPECT_EQ(read_file(files.data_file).rfind("record,region,satisfaction,", 0), 0u);
  // Picked again: the earlier conversion is replaced by the same files.
  ASSERT_FALSE(convert_beside(source, files, summary));
  EXPECT_EQ(folder_contents(folder), converted);

  const struct {
    const char* file;
    const char* contents;
  } others[] = {
      {"survey.csv", "id,amount\r\n1,2\r\n"},  // another header line
      {"survey_ss_opt.txt", "notes\r\n"},
      {"survey_labels.csv", "label\r\n"},
  };
  for (const auto& other : others) {
    const TempDir there;
    const std::string sav = there.path("survey.sav");
    testing::write_survey(sav, SurveyFormat::kSpss);
    there.write(other.file, other.contents);
    const std::map<std::string, std::string> before = folder_contents(there);
    const std::optional<std::string> problem = convert_beside(sav, files, summary);
    ASSERT_TRUE(problem) << other.file;
    EXPECT_NE(problem->find(there.path(other.file) + " exists and is not a conversion of " + sav),
              std::string::npos)
        << *problem;
    EXPECT_EQ(folder_contents(there), before) << other.file;
  }
}

TEST(ConversionBeside, RemovesTheLabelsOfAnEarlierConversionWhenNoneAreLeft) {
  const TempDir folder;
  const std::string source = folder.path("survey.xpt");  // a transport file has no labels
  testing::write_survey(source, SurveyFormat::kSasTransport);
  folder.write("survey_labels.csv", "variable,value,label\r\nregion,1,\"North\"\r\n");
  ConversionFiles files;
  ConversionSummary summary;
  ASSERT_FALSE(convert_beside(source, files, summary));
  EXPECT_EQ(summary.labels, 0u);
  EXPECT_FALSE(std::filesystem::exists(files.labels_file));
  EXPECT_TRUE(std::filesystem::exists(files.data_file));
}

TEST(ConversionBeside, AFileThatCannotBeReadLeavesNothing) {
  const TempDir folder;
  const std::string source = folder.write("broken.sav", "$FL2 not really an SPSS file");
  const std::map<std::string, std::string> before = folder_contents(folder);
  ConversionFiles files;
  ConversionSummary summary;
  const std::optional<std::string> problem = convert_beside(source, files, summary);
  ASSERT_TRUE(problem);
  EXPECT_NE(problem->find(source), std::string::npos) << *problem;
  EXPECT_EQ(folder_contents(folder), before);
}

}  // namespace
}  // namespace olvaren::convert
