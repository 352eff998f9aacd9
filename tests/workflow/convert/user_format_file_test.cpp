#include "workflow/convert/user_format_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "tests/support/temp_dir.h"
#include "tests/workflow/convert/survey_files.h"
#include "workflow/convert/conversion.h"

namespace olvaren::convert {
namespace {

using testing::read_file;
using testing::SurveyFormat;
using testing::TempDir;

std::string haven_fixture(const std::string& name) {
  return (std::filesystem::path(OLVAREN_SOURCE_DIR) / "tests" / "workflow" / "convert" /
          "fixtures" / name)
      .string();
}

ConversionFiles outputs_in(const TempDir& folder, const std::string& source) {
  return {source, folder.path("out.csv"), folder.path("out_ss_opt.txt"),
          folder.path("out_labels.csv")};
}

struct Trip {
  const char* label;
  const char* haven_file;  // a fixture of make_fixtures.R, or
  SurveyFormat survey;     // the survey written by ReadStat, when haven_file is empty
  const char* survey_file;
  bool code_strings;
  const char* to;  // --to
  const char* target;
};

class WriteBack : public ::testing::TestWithParam<Trip> {};

// The file converted, written back, and converted again (its first variable now
// the record number) gives the same data file, options file and labels file.
TEST_P(WriteBack, RoundTripGivesTheSameFiles) {
  const Trip& trip = GetParam();
  const TempDir first;
  const TempDir second;
  std::string source;
  if (*trip.haven_file != '\0') {
    source = haven_fixture(trip.haven_file);
  } else {
    source = first.path(trip.survey_file);
    testing::write_survey(source, trip.survey);
  }
  ConvertChoices choices;
  choices.code_strings = trip.code_strings;
  ConversionSummary converted;
  const ConversionFiles there = outputs_in(first, source);
  ASSERT_FALSE(convert_file(there, choices, converted));

  TargetFormat format{};
  const std::string target = second.path(trip.target);
  ASSERT_FALSE(target_format(trip.to, target, format));
  WriteBackSummary written;
  const std::optional<std::string> problem = write_user_format_file(
      {there.data_file, there.options_file, there.labels_file, target}, format, written);
  ASSERT_FALSE(problem) << *problem;
  EXPECT_EQ(written.records, converted.records);
  EXPECT_EQ(written.variables, converted.plan.columns.size());
  EXPECT_EQ(written.labels, converted.labels);
  EXPECT_EQ(written.notes, std::vector<std::string>{});

  ConvertChoices again;
  again.id_column = true;
  ConversionSummary reconverted;
  const ConversionFiles back = outputs_in(second, target);
  const std::optional<std::string> read_back = convert_file(back, again, reconverted);
  ASSERT_FALSE(read_back) << *read_back;
  EXPECT_EQ(read_file(back.data_file), read_file(there.data_file));
  EXPECT_EQ(read_file(back.options_file), read_file(there.options_file));
  EXPECT_EQ(read_file(back.labels_file), read_file(there.labels_file));
  EXPECT_EQ(reconverted.plan.weights_column, converted.plan.weights_column);
}

INSTANTIATE_TEST_SUITE_P(
    Formats, WriteBack,
    ::testing::Values(
        // Nominal and ordinal levels, user-missing codes and ranges kept as labels.
        Trip{"haven_sav", "survey.sav", {}, "", false, "sav", "back.sav"},
        Trip{"haven_zsav", "survey.zsav", {}, "", false, "sav", "back.zsav"},
        Trip{"haven_dta", "survey.dta", {}, "", false, "dta", "back.dta"},
        // The labelled code 9 declared missing again, the weight variable, a coded string.
        Trip{"readstat_sav", "", SurveyFormat::kSpss, "survey.sav", true, "sav", "back.sav"},
        // Stata's .a missing, its label left out of the codes.
        Trip{"readstat_dta", "", SurveyFormat::kStata, "survey.dta", false, "dta", "back.dta"}),
    [](const ::testing::TestParamInfo<Trip>& case_info) {
      return std::string(case_info.param.label);
    });

TEST(WriteBack, TakesTheFormatFromToAndTheOutputsEnding) {
  TargetFormat format{};
  EXPECT_FALSE(target_format("sav", "out.ZSAV", format));
  EXPECT_EQ(format, TargetFormat::kSpssCompressed);
  EXPECT_FALSE(target_format("sav", "out", format));
  EXPECT_EQ(format, TargetFormat::kSpss);
  EXPECT_FALSE(target_format("dta", "out.dta", format));
  EXPECT_EQ(format, TargetFormat::kStata);
  EXPECT_TRUE(target_format("dta", "out.sav", format));
  EXPECT_TRUE(target_format("sas7bdat", "out.sas7bdat", format));
}

// Replaces the first from in the file by to.
void edit(const std::string& path, const std::string& from, const std::string& to) {
  std::string text = read_file(path);
  const std::size_t at = text.find(from);
  ASSERT_NE(at, std::string::npos) << from;
  text.replace(at, from.size(), to);
  std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

TEST(WriteBack, RefusesWhatItCannotReadAsDescribedNamingTheFileAndWritesNothing) {
  struct Case {
    const char* label;
    const char* file;  // out.csv, out_ss_opt.txt or out_labels.csv
    const char* from;  // null: the file is removed
    const char* to;
    const char* said;
    const char* target;
  };
  const Case cases[] = {
      {"fewer records", "out.csv", "4,1,5,-1,1,3.25\r\n", "", "holds 3 records", "t.sav"},
      {"more records", "out.csv", "4,1,5,-1,1,3.25\r\n", "4,1,5,-1,1,3.25\r\n5,1,1,1,1,1\r\n",
       "holds more records than the 4", "t.sav"},
      {"a text", "out.csv", "3,3,1,.,2,1", "3,3,1,unknown 7,2,1", "record 3, variable 4 holds",
       "t.dta"},
      {"too few fields", "out.csv", "2,2,.,-30.25,.,2", "2,2,.", "record 2 has 3 fields", "t.sav"},
      {"a lone quote", "out.csv", "2,2,.,-30.25,.,2", "2,\"2,.,-30.25,.,2",
       "quote without its closing quote", "t.sav"},
      {"a labels line", "out_labels.csv", "region,2,\"Süd\"", "region,2,Süd",
       "line 3 of the labels file", "t.sav"},
      {"a labels heading", "out_labels.csv", "variable,value,label", "name,code,text",
       "does not begin with", "t.dta"},
      {"a name Stata refuses", "out_ss_opt.txt", "<var>wt<\\var>", "<var>_all<\\var>",
       "give the variables names that the format takes", "t.dta"},
      {"no options file", "out_ss_opt.txt", nullptr, nullptr, "cannot be read", "t.sav"},
  };
  for (const Case& c : cases) {
    const TempDir folder;
    const std::string source = folder.path("survey.sav");
    testing::write_survey(source, SurveyFormat::kSpss);
    ConvertChoices choices;
    choices.code_strings = true;
    ConversionSummary converted;
    const ConversionFiles files = outputs_in(folder, source);
    ASSERT_FALSE(convert_file(files, choices, converted));
    const std::string damaged = folder.path(c.file);
    if (c.from == nullptr) {
      std::filesystem::remove(damaged);
    } else {
      edit(damaged, c.from, c.to);
    }
    TargetFormat format{};
    const std::string target = folder.path(c.target);
    ASSERT_FALSE(target_format(c.target[2] == 's' ? "sav" : "dta", target, format));
    WriteBackSummary written;
    const std::optional<std::string> problem = write_user_format_file(
        {files.data_file, files.options_file, files.labels_file, target}, format, written);
    ASSERT_TRUE(problem) << c.label;
    EXPECT_NE(problem->find(c.said), std::string::npos) << c.label << ": " << *problem;
    EXPECT_NE(problem->find(damaged), std::string::npos) << c.label << ": " << *problem;
    EXPECT_FALSE(std::filesystem::exists(target)) << c.label;
  }
}

}  // namespace
}  // namespace olvaren::convert
