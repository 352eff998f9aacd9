// The convert command run as a user runs it: an SPSS file converted, its
// options file taken by the summary command, and the outputs it may not write.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/command_run.h"
#include "tests/support/temp_dir.h"
#include "tests/workflow/convert/survey_files.h"

namespace {

using olvaren::testing::CommandRun;
using olvaren::testing::file_exists;
using olvaren::testing::olvaren;
using olvaren::testing::read_file;
using olvaren::testing::SurveyFormat;
using olvaren::testing::TempDir;

TEST(ConvertCommand, WritesADataFileThatTheSummaryCommandTakes) {
  const TempDir dir;
  const std::string source = dir.path("survey.sav");
  olvaren::testing::write_survey(source, SurveyFormat::kSpss);
  const CommandRun run = olvaren("convert " + source + " " + dir.path("survey.csv"));
  ASSERT_EQ(run.status, 0) << run.output;
  EXPECT_NE(run.output.find("4 records, 5 variables written to " + dir.path("survey.csv")),
            std::string::npos)
      << run.output;
  EXPECT_NE(run.output.find("Weights: variable 5"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("Note: the string variable 'comment' is left out"), std::string::npos)
      << run.output;
  EXPECT_TRUE(file_exists(dir.path("survey_labels.csv")));
  const CommandRun summary = olvaren("summary " + dir.path("survey_ss_opt.txt"));
  EXPECT_EQ(summary.status, 0) << summary.output;
  EXPECT_TRUE(file_exists(dir.path("survey_sst.txt")));
}

TEST(ConvertCommand, ReplacesNothingUnlessForcedAndRefusesBadCommandLines) {
  const TempDir dir;
  const std::string source = dir.path("survey.sav");
  olvaren::testing::write_survey(source, SurveyFormat::kSpss);
  const std::string kept = dir.write("survey_ss_opt.txt", "mine\n");
  const CommandRun refused = olvaren("convert " + source + " " + dir.path("survey.csv"));
  EXPECT_EQ(refused.status, 1) << refused.output;
  EXPECT_NE(refused.output.find(kept + " exists already"), std::string::npos) << refused.output;
  EXPECT_EQ(read_file(kept), "mine\n");
  EXPECT_FALSE(file_exists(dir.path("survey.csv")));
  const CommandRun over_source = olvaren("convert " + source + " " + source + " --force");
  EXPECT_EQ(over_source.status, 1) << over_source.output;
  EXPECT_TRUE(file_exists(source));
  EXPECT_EQ(olvaren("convert " + source).status, 2);
  EXPECT_EQ(olvaren("convert " + source + " a.csv --bogus").status, 2);
  const CommandRun forced =
      olvaren("convert " + source + " " + dir.path("survey.csv") + " --force");
  EXPECT_EQ(forced.status, 0) << forced.output;
  EXPECT_NE(read_file(kept), "mine\n");
}

TEST(ConvertCommand, WritesADataFileBackAsTheUsersFormatAndNeverOverAnInput) {
  const TempDir dir;
  const std::string source = dir.path("survey.sav");
  olvaren::testing::write_survey(source, SurveyFormat::kSpss);
  ASSERT_EQ(olvaren("convert " + source + " " + dir.path("survey.csv")).status, 0);
  const std::string back = dir.path("back.sav");
  const CommandRun written = olvaren("convert --to sav " + dir.path("survey.csv") + " " + back);
  ASSERT_EQ(written.status, 0) << written.output;
  EXPECT_NE(written.output.find("4 records, 5 variables written to " + back), std::string::npos)
      << written.output;
  EXPECT_NE(written.output.find("1 labelled values declared missing"), std::string::npos)
      << written.output;
  const CommandRun again = olvaren("convert --id " + back + " " + dir.path("again.csv"));
  ASSERT_EQ(again.status, 0) << again.output;
  EXPECT_EQ(read_file(dir.path("again.csv")), read_file(dir.path("survey.csv")));

  const std::string options = read_file(dir.path("survey_ss_opt.txt"));
  const CommandRun over_options = olvaren("convert --to sav " + dir.path("survey.csv") + " " +
                                          dir.path("survey_ss_opt.txt") + " --force");
  EXPECT_EQ(over_options.status, 1) << over_options.output;
  EXPECT_EQ(read_file(dir.path("survey_ss_opt.txt")), options);
  EXPECT_EQ(olvaren("convert --to sav " + dir.path("survey.csv") + " " + back).status, 1);
  EXPECT_EQ(olvaren("convert --to sas " + dir.path("survey.csv") + " x.sas7bdat").status, 2);
  EXPECT_EQ(olvaren("convert --to dta " + dir.path("survey.csv") + " x.sav").status, 2);
  EXPECT_EQ(olvaren("convert --to sav --id " + dir.path("survey.csv") + " x.sav").status, 2);
  const CommandRun no_options = olvaren("convert --to dta " + dir.path("again.csv") + " " +
                                        dir.path("x.dta") + " --options " + dir.path("none.txt"));
  EXPECT_EQ(no_options.status, 1);
  EXPECT_NE(no_options.output.find(dir.path("none.txt")), std::string::npos) << no_options.output;
  EXPECT_FALSE(file_exists(dir.path("x.dta")));
}

}  // namespace
