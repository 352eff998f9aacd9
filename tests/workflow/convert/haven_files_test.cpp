// The conversion of files written by R's haven (fixtures/make_fixtures.R):
// value labels, user-missing values and ranges, dates, strings, long names
// and labels that are not ASCII, in every format convert reads; then the same
// files damaged, cut short, of an unknown version or with their pages
// enciphered.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/temp_dir.h"
#include "workflow/convert/conversion.h"

namespace olvaren::convert {
namespace {

using testing::read_file;
using testing::TempDir;

std::string haven_fixture(const std::string& name) {
  return (std::filesystem::path(OLVAREN_SOURCE_DIR) / "tests" / "workflow" / "convert" /
          "fixtures" / name)
      .string();
}

constexpr std::int32_t kContinuous = 1;
constexpr std::int32_t kOrdinal = 2;
constexpr std::int32_t kNominal = 3;

struct Column {
  std::string name;
  std::int32_t type;
  std::vector<std::int32_t> codes;
};

struct HavenFile {
  const char* file;
  const char* expected;  // the data file from haven's own reading of the file
  std::vector<Column> columns;
  std::size_t labels;
};

const std::vector<Column> kSpssColumns = {
    {"record", kContinuous, {}},
    {"region", kNominal, {1, 2, 3}},
    {"education", kOrdinal, {1, 2, 3}},
    // haven declares a labelled number a scale variable.
    {"satisfaction", kContinuous, {}},
    {"household_income_last_year", kContinuous, {}},
    {"interview_date", kContinuous, {}},
    {"wt", kContinuous, {}},
    {"number_of_persons_living_in_the_household_at_the_interview", kContinuous, {}}};

// Stata declares no measurement level: a labelled variable is nominal.
const std::vector<Column> kStataColumns = {{"record", kContinuous, {}},
                                           {"region", kNominal, {1, 2, 3}},
                                           {"education", kNominal, {1, 2, 3}},
                                           {"satisfaction", kNominal, {1, 2, 3, 4, 5}},
                                           {"household_income_last_year", kContinuous, {}},
                                           {"interview_date", kContinuous, {}},
                                           {"wt", kContinuous, {}}};

// SAS files hold no value labels.
const std::vector<Column> kSasColumns = {{"record", kContinuous, {}},
                                         {"region", kContinuous, {}},
                                         {"education", kContinuous, {}},
                                         {"satisfaction", kContinuous, {}},
                                         {"household_income_last_year", kContinuous, {}},
                                         {"interview_date", kContinuous, {}},
                                         {"wt", kContinuous, {}}};

class HavenConversion : public ::testing::TestWithParam<HavenFile> {};

TEST_P(HavenConversion, GivesHavensValuesWithTheTypesAndCodesTheFileDeclares) {
  const HavenFile& haven = GetParam();
  const TempDir folder;
  const ConversionFiles files{haven_fixture(haven.file), folder.path("out.csv"),
                              folder.path("out_ss_opt.txt"), folder.path("out_labels.csv")};
  ConversionSummary summary;
  const std::optional<std::string> problem = convert_file(files, ConvertChoices{}, summary);
  ASSERT_FALSE(problem) << *problem;
  EXPECT_EQ(read_file(files.data_file), read_file(haven_fixture(haven.expected)));
  ASSERT_EQ(summary.plan.columns.size(), haven.columns.size());
  for (std::size_t c = 0; c < haven.columns.size(); ++c) {
    const OutputColumn& column = summary.plan.columns[c];
    EXPECT_EQ(column.name, haven.columns[c].name);
    EXPECT_EQ(column.type, haven.columns[c].type) << column.name;
    EXPECT_EQ(column.codes, haven.columns[c].codes) << column.name;
  }
  ASSERT_EQ(summary.plan.notes.size(), 1U);
  EXPECT_NE(summary.plan.notes[0].find("'comment' is left out"), std::string::npos);
  EXPECT_EQ(summary.labels, haven.labels);
  if (haven.labels > 0) {
    const std::string labels = read_file(files.labels_file);
    EXPECT_NE(labels.find("region,2,\"Süd\"\r\nregion,3,\"Île-de-France, \"\"east\"\"\"\r\n"),
              std::string::npos)
        << labels;
    EXPECT_NE(labels.find("satisfaction,3,\"somewhat\"\r\n"), std::string::npos) << labels;
  } else {
    EXPECT_FALSE(std::filesystem::exists(files.labels_file));
  }
}

INSTANTIATE_TEST_SUITE_P(Formats, HavenConversion,
                         ::testing::Values(
                             // 3 regions, 3 levels, 7 satisfaction labels (8 and 9 declared
                             // missing), 1 income label (in the missing range -99 to -90).
                             HavenFile{"survey.sav", "survey_sav.csv", kSpssColumns, 14},
                             HavenFile{"survey.zsav", "survey_zsav.csv", kSpssColumns, 14},
                             // The labels of Stata's own missing values .a and .b are not values.
                             HavenFile{"survey.dta", "survey_dta.csv", kStataColumns, 11},
                             HavenFile{"survey.xpt", "survey_xpt.csv", kSasColumns, 0},
                             HavenFile{"survey.sas7bdat", "survey_sas7bdat.csv", kSasColumns, 0}),
                         [](const ::testing::TestParamInfo<HavenFile>& case_info) {
                           std::string name = case_info.param.file;
                           name[name.find('.')] = '_';
                           return name;
                         });

// The bytes of a fixture with those from offset on replaced by what make gives.
template <class Make>
std::string damaged(const std::string& fixture, std::size_t offset, Make make) {
  std::string bytes = read_file(haven_fixture(fixture));
  for (std::size_t i = offset; i < bytes.size(); ++i) bytes[i] = make(bytes[i], i);
  return bytes;
}

TEST(HavenConversion, RefusesADamagedFileNamingItAndWritesNothing) {
  const std::string sav = read_file(haven_fixture("survey.sav"));
  const std::string dta = read_file(haven_fixture("survey.dta"));
  const std::string sas = read_file(haven_fixture("survey.sas7bdat"));
  const std::string xpt = read_file(haven_fixture("survey.xpt"));
  ASSERT_FALSE(sav.empty() || dta.empty() || sas.empty() || xpt.empty());
  std::string old_spss = sav;
  old_spss[3] = '9';  // "$FL9": no SPSS file layout
  std::string future_stata = dta;
  future_stata.replace(dta.find("<release>") + 9, 3, "999");
  struct Case {
    const char* name;
    std::string contents;
    const char* said;
  };
  const Case cases[] = {
      {"cut.sav", sav.substr(0, sav.size() / 2), "cannot be read"},
      {"cut.zsav", read_file(haven_fixture("survey.zsav")).substr(0, 600), "cannot be read"},
      // Cut inside its value labels, after the records.
      {"cut.dta", dta.substr(0, dta.size() - 100), "cut short"},
      {"cut.sas7bdat", sas.substr(0, 9000), "cannot be read"},
      {"cut.xpt", xpt.substr(0, 100), "cannot be read"},
      {"layout.sav", old_spss, "cannot be read"},
      {"release.dta", future_stata, "cannot be read"},
      // The older layout's first byte is its release: 80 is none that was made.
      {"release80.dta", std::string("\x50\x02\x01\x00", 4) + std::string(2000, '\0'),
       "version of the file format is not supported"},
      // The header of a SAS file stays legible when its pages are enciphered.
      {"enciphered.sas7bdat",
       damaged("survey.sas7bdat", 1024,
               [](char c, std::size_t i) {
                 return static_cast<char>(c ^ static_cast<char>(0x5a + i * 7));
               }),
       "unencrypted SAS file"},
      {"noise.sas7bdat", std::string(2048, '\x11'), "cannot be read"},
      {"empty.xpt", "", "cannot be read"},
  };
  for (const Case& c : cases) {
    const TempDir folder;
    const std::string source = folder.write(c.name, c.contents);
    const ConversionFiles files{source, folder.path("out.csv"), folder.path("out_ss_opt.txt"),
                                folder.path("out_labels.csv")};
    ConversionSummary summary;
    const std::optional<std::string> problem = convert_file(files, ConvertChoices{}, summary);
    ASSERT_TRUE(problem) << c.name;
    EXPECT_NE(problem->find(source), std::string::npos) << *problem;
    EXPECT_NE(problem->find(c.said), std::string::npos) << c.name << ": " << *problem;
    std::vector<std::string> left;
    for (const auto& entry : std::filesystem::directory_iterator(folder.root())) {
      if (entry.path().string() != source) left.push_back(entry.path().filename().string());
    }
    EXPECT_EQ(left, std::vector<std::string>{}) << c.name;
  }
}

}  // namespace
}  // namespace olvaren::convert
