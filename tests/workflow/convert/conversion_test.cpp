#include "workflow/convert/conversion.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/temp_dir.h"
#include "tests/workflow/convert/survey_files.h"
#include "workflow/summary/options_file.h"

namespace olvaren::convert {
namespace {

using testing::read_file;
using testing::SurveyFormat;
using testing::TempDir;

struct Converted {
  std::optional<std::string> problem;
  ConversionSummary summary;
  ConversionFiles files;
};

Converted convert_in(const TempDir& folder, const std::string& source,
                     const ConvertChoices& choices = {}) {
  Converted converted;
  converted.files = {source, folder.path("out.csv"), folder.path("out_ss_opt.txt"),
                     folder.path("out_labels.csv")};
  converted.problem = convert_file(converted.files, choices, converted.summary);
  return converted;
}

struct ColumnExpected {
  std::string name;
  std::int32_t type;
  std::vector<std::int32_t> codes;
};

struct RoundTrip {
  const char* label;
  SurveyFormat format;
  const char* file;
  bool code_strings;
  const char* data;  // the converted data file
  std::vector<ColumnExpected> columns;
  int weights_column;
};

class ConversionRoundTrip : public ::testing::TestWithParam<RoundTrip> {};

TEST_P(ConversionRoundTrip, KeepsValuesTypesCodesAndWeights) {
  const RoundTrip& trip = GetParam();
  TempDir folder;
  const std::string source = folder.path(trip.file);
  testing::write_survey(source, trip.format);
  ConvertChoices choices;
  choices.code_strings = trip.code_strings;
  const Converted converted = convert_in(folder, source, choices);
  ASSERT_FALSE(converted.problem) << *converted.problem;
  EXPECT_EQ(read_file(converted.files.data_file), trip.data);
  EXPECT_EQ(converted.summary.records, 4);
  ASSERT_EQ(converted.summary.plan.columns.size(), trip.columns.size());
  for (std::size_t c = 0; c < trip.columns.size(); ++c) {
    const OutputColumn& column = converted.summary.plan.columns[c];
    EXPECT_EQ(column.name, trip.columns[c].name);
    EXPECT_EQ(column.type, trip.columns[c].type) << column.name;
    EXPECT_EQ(column.codes, trip.columns[c].codes) << column.name;
  }
  EXPECT_EQ(converted.summary.plan.weights_column, trip.weights_column);

  // The options file reads back through the summary tool's reader as described.
  shell::SharedState state;
  state.names_hold_path = 1;
  state.options_load_name = converted.files.options_file;
  struct Quiet : summary::MessageSink {
    void message(const std::string& text) override { ADD_FAILURE() << text; }
  } sink;
  summary::StateOptionsView view(state, sink);
  ASSERT_TRUE(summary::read_options_file(state, view));
  EXPECT_EQ(state.num_obs, 4);
  EXPECT_EQ(state.num_vars, static_cast<std::int32_t>(trip.columns.size()));
  EXPECT_EQ(state.delin_code, 2);
  EXPECT_EQ(state.header_flag, 1);
  EXPECT_EQ(state.use_weights, trip.weights_column);
  EXPECT_LT(state.na_bound, -30.25);
  for (std::size_t c = 0; c < trip.columns.size(); ++c) {
    EXPECT_EQ(state.var_names[c], trip.columns[c].name);
    EXPECT_EQ(state.var_types[c], trip.columns[c].type);
    EXPECT_EQ(state.cat_counts[c], static_cast<std::int32_t>(trip.columns[c].codes.size()));
  }
  EXPECT_FALSE(std::filesystem::exists(converted.files.data_file + ".partial"));
}

constexpr std::int32_t kContinuous = 1;
constexpr std::int32_t kOrdinal = 2;
constexpr std::int32_t kNominal = 3;

INSTANTIATE_TEST_SUITE_P(
    Formats, ConversionRoundTrip,
    ::testing::Values(
        // SPSS: measurement levels, 9 declared missing, the weight variable.
        RoundTrip{"spss",
                  SurveyFormat::kSpss,
                  "survey.sav",
                  false,
                  "record,region,satisfaction,household_income_last_year,wt\r\n"
                  "1,1,4,1250.5,1.5\r\n2,2,.,-30.25,2\r\n3,3,1,.,1\r\n4,1,5,-1,3.25\r\n",
                  {{"record", kContinuous, {}},
                   {"region", kNominal, {1, 2, 3}},
                   {"satisfaction", kOrdinal, {1, 2, 3, 4, 5}},
                   {"household_income_last_year", kContinuous, {}},
                   {"wt", kContinuous, {}}},
                  5},
        // The string variable coded in sorted order, its empty value missing.
        RoundTrip{"spss_strings",
                  SurveyFormat::kSpss,
                  "survey.sav",
                  true,
                  "record,region,satisfaction,household_income_last_year,comment,wt\r\n"
                  "1,1,4,1250.5,1,1.5\r\n2,2,.,-30.25,.,2\r\n3,3,1,.,2,1\r\n4,1,5,-1,1,3.25\r\n",
                  {{"record", kContinuous, {}},
                   {"region", kNominal, {1, 2, 3}},
                   {"satisfaction", kOrdinal, {1, 2, 3, 4, 5}},
                   {"household_income_last_year", kContinuous, {}},
                   {"comment", kNominal, {1, 2}},
                   {"wt", kContinuous, {}}},
                  6},
        // Stata: labelled variables nominal with every labelled value; .a missing.
        RoundTrip{"stata",
                  SurveyFormat::kStata,
                  "survey.dta",
                  false,
                  "record,region,satisfaction,household_income_last_year,wt\r\n"
                  "1,1,4,1250.5,1.5\r\n2,2,.,-30.25,2\r\n3,3,1,.,1\r\n4,1,5,-1,3.25\r\n",
                  {{"record", kContinuous, {}},
                   {"region", kNominal, {1, 2, 3}},
                   {"satisfaction", kNominal, {1, 2, 3, 4, 5, 9}},
                   {"household_income_last_year", kContinuous, {}},
                   {"wt", kContinuous, {}}},
                  0},
        // SAS transport: no labels, so every variable continuous.
        RoundTrip{"sas_transport",
                  SurveyFormat::kSasTransport,
                  "survey.xpt",
                  false,
                  "record,region,satisf,income,wt\r\n"
                  "1,1,4,1250.5,1.5\r\n2,2,9,-30.25,2\r\n3,3,1,.,1\r\n4,1,5,-1,3.25\r\n",
                  {{"record", kContinuous, {}},
                   {"region", kContinuous, {}},
                   {"satisf", kContinuous, {}},
                   {"income", kContinuous, {}},
                   {"wt", kContinuous, {}}},
                  0}),
    [](const ::testing::TestParamInfo<RoundTrip>& case_info) {
      return std::string(case_info.param.label);
    });

TEST(Conversion, KeepsTheLabelsInTheSideFileAndNotesTheStringLeftOut) {
  TempDir folder;
  const std::string source = folder.path("survey.sav");
  testing::write_survey(source, SurveyFormat::kSpss);
  const Converted converted = convert_in(folder, source);
  ASSERT_FALSE(converted.problem) << *converted.problem;
  const std::string labels = read_file(converted.files.labels_file);
  EXPECT_EQ(labels.substr(0, labels.find("satisfaction")),
            "variable,value,label\r\nregion,1,\"North\"\r\nregion,2,\"Süd\"\r\n"
            "region,3,\"Île-de-France, \"\"east\"\"\"\r\n");
  EXPECT_NE(labels.find("satisfaction,9,\"refused\"\r\n"), std::string::npos);
  EXPECT_EQ(converted.summary.labels, 9U);
  ASSERT_EQ(converted.summary.plan.notes.size(), 1U);
  EXPECT_NE(converted.summary.plan.notes[0].find("'comment' is left out"), std::string::npos);
}

// Every file in the folder but the source.
std::vector<std::string> outputs_in(const TempDir& folder, const std::string& source) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder.root())) {
    if (entry.path().string() != source) names.push_back(entry.path().filename().string());
  }
  return names;
}

TEST(Conversion, RefusesWhatItCannotReadWholeAndWritesNothing) {
  TempDir folder;
  const std::string whole = folder.path("whole.sav");
  testing::write_survey(whole, SurveyFormat::kSpss);
  const std::string bytes = read_file(whole);
  std::filesystem::remove(whole);
  struct Case {
    const char* name;
    std::string contents;
    const char* said;
  };
  const Case cases[] = {
      {"cut.sav", bytes.substr(0, bytes.size() - 40), "cut short"},
      {"header_only.sav", bytes.substr(0, 200), "cannot be read"},
      {"noise.sav", std::string(300, '\x7f'), "cannot be read"},
      {"noise.dta", "<stata_dta><header>" + std::string(100, 'x'), "cannot be read"},
      {"survey.txt", "a,b\n1,2\n", "is not a file that convert reads"},
  };
  for (const Case& c : cases) {
    const std::string source = folder.write(c.name, c.contents);
    const Converted converted = convert_in(folder, source);
    ASSERT_TRUE(converted.problem) << c.name;
    EXPECT_NE(converted.problem->find(source), std::string::npos) << *converted.problem;
    EXPECT_NE(converted.problem->find(c.said), std::string::npos) << *converted.problem;
    EXPECT_EQ(outputs_in(folder, source), std::vector<std::string>{}) << c.name;
    std::filesystem::remove(source);
  }
}

TEST(Conversion, RefusesAFirstVariableThatDoesNotIdentifyTheRecords) {
  TempDir folder;
  const std::string source = folder.path("survey.sav");
  testing::write_survey(source, SurveyFormat::kSpss);
  ConvertChoices choices;
  choices.id_column = true;
  const Converted converted = convert_in(folder, source, choices);
  ASSERT_TRUE(converted.problem);
  EXPECT_NE(converted.problem->find("does not identify record 4"), std::string::npos)
      << *converted.problem;
  EXPECT_EQ(outputs_in(folder, source), std::vector<std::string>{});
}

}  // namespace
}  // namespace olvaren::convert
