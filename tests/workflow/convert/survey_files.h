// Small survey files in SPSS, Stata and SAS transport format, written with
// ReadStat's own writer, for the conversion's round trips: value labels (one
// of them not ASCII), a user-missing code, a system-missing value, a string
// variable, a long name and a weight variable. Every file holds the same four
// records.
#ifndef OLVAREN_TESTS_WORKFLOW_CONVERT_SURVEY_FILES_H
#define OLVAREN_TESTS_WORKFLOW_CONVERT_SURVEY_FILES_H

#include <readstat.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <stdexcept>
#include <string>

namespace olvaren::testing {

enum class SurveyFormat { kSpss, kStata, kSasTransport };

// The variables of the survey, in order.
inline constexpr const char* kRegion = "region";
inline constexpr const char* kSatisfaction = "satisfaction";
inline constexpr const char* kIncome = "household_income_last_year";  // past 8 characters
inline constexpr const char* kComment = "comment";
inline constexpr const char* kWeight = "wt";

// The records: region, satisfaction (9 is declared missing), income (NaN:
// system-missing), comment, weight.
struct SurveyRecord {
  double region;
  double satisfaction;
  double income;
  const char* comment;
  double weight;
};
inline constexpr SurveyRecord kSurvey[] = {
    {1, 4, 1250.5, "fine", 1.5},
    {2, 9, -30.25, "", 2},
    {3, 1, std::numeric_limits<double>::quiet_NaN(), "late reply", 1},
    {1, 5, -1.0, "fine", 3.25},
};

namespace survey_detail {

inline ssize_t write_bytes(const void* data, size_t length, void* context) {
  return static_cast<ssize_t>(std::fwrite(data, 1, length, static_cast<std::FILE*>(context)));
}

inline void check(readstat_error_t error, const char* step) {
  if (error != READSTAT_OK) {
    throw std::runtime_error(std::string(step) + ": " + readstat_error_message(error));
  }
}

}  // namespace survey_detail

// Writes the survey to path in format; the transport file has no labels, no
// declared missing values and names of at most 8 characters.
inline void write_survey(const std::string& path, SurveyFormat format) {
  using namespace survey_detail;
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) throw std::runtime_error("cannot create " + path);
  readstat_writer_t* writer = readstat_writer_init();
  readstat_set_data_writer(writer, write_bytes);
  const bool transport = format == SurveyFormat::kSasTransport;
  const readstat_type_t code_type =
      format == SurveyFormat::kStata ? READSTAT_TYPE_INT32 : READSTAT_TYPE_DOUBLE;
  readstat_variable_t* region =
      readstat_add_variable(writer, transport ? "region" : kRegion, code_type, 0);
  readstat_variable_t* satisfaction =
      readstat_add_variable(writer, transport ? "satisf" : kSatisfaction, code_type, 0);
  readstat_variable_t* income =
      readstat_add_variable(writer, transport ? "income" : kIncome, READSTAT_TYPE_DOUBLE, 0);
  readstat_variable_t* comment = readstat_add_variable(writer, kComment, READSTAT_TYPE_STRING, 16);
  readstat_variable_t* weight = readstat_add_variable(writer, kWeight, READSTAT_TYPE_DOUBLE, 0);
  if (!transport) {
    readstat_label_set_t* regions = readstat_add_label_set(writer, code_type, "regions");
    const bool stata = format == SurveyFormat::kStata;
    const auto label = [stata](readstat_label_set_t* set, int value, const char* text) {
      if (stata) {
        readstat_label_int32_value(set, value, text);
      } else {
        readstat_label_double_value(set, value, text);
      }
    };
    label(regions, 1, "North");
    label(regions, 2, "Süd");
    label(regions, 3, "Île-de-France, \"east\"");
    readstat_variable_set_label_set(region, regions);
    readstat_label_set_t* scale = readstat_add_label_set(writer, code_type, "agreement");
    label(scale, 1, "not at all");
    label(scale, 2, "little");
    label(scale, 3, "somewhat");
    label(scale, 4, "much");
    label(scale, 5, "very much");
    label(scale, 9, "refused");
    readstat_variable_set_label_set(satisfaction, scale);
    readstat_variable_set_measure(region, READSTAT_MEASURE_NOMINAL);
    readstat_variable_set_measure(satisfaction, READSTAT_MEASURE_ORDINAL);
    readstat_variable_set_measure(income, READSTAT_MEASURE_SCALE);
    readstat_variable_set_measure(weight, READSTAT_MEASURE_SCALE);
  }
  if (format == SurveyFormat::kSpss) {
    check(readstat_variable_add_missing_double_value(satisfaction, 9), "missing value");
    check(readstat_writer_set_fweight_variable(writer, weight), "weight");
  }
  readstat_error_t begun = READSTAT_OK;
  switch (format) {
    case SurveyFormat::kSpss:
      begun = readstat_begin_writing_sav(writer, file, std::size(kSurvey));
      break;
    case SurveyFormat::kStata:
      readstat_writer_set_file_format_version(writer, 118);
      begun = readstat_begin_writing_dta(writer, file, std::size(kSurvey));
      break;
    case SurveyFormat::kSasTransport:
      readstat_writer_set_file_format_version(writer, 8);
      begun = readstat_begin_writing_xport(writer, file, std::size(kSurvey));
      break;
  }
  check(begun, "begin");
  for (const SurveyRecord& record : kSurvey) {
    check(readstat_begin_row(writer), "row");
    const auto code = [&](readstat_variable_t* variable, double value) {
      if (code_type == READSTAT_TYPE_INT32) {
        // Stata has no declared missing codes: its own missing .a stands for them.
        return value == 9
                   ? readstat_insert_tagged_missing_value(writer, variable, 'a')
                   : readstat_insert_int32_value(writer, variable, static_cast<int32_t>(value));
      }
      return readstat_insert_double_value(writer, variable, value);
    };
    check(code(region, record.region), "region");
    check(code(satisfaction, record.satisfaction), "satisfaction");
    check(std::isnan(record.income) ? readstat_insert_missing_value(writer, income)
                                    : readstat_insert_double_value(writer, income, record.income),
          "income");
    check(readstat_insert_string_value(writer, comment, record.comment), "comment");
    check(readstat_insert_double_value(writer, weight, record.weight), "weight");
    check(readstat_end_row(writer), "end row");
  }
  check(readstat_end_writing(writer), "end");
  readstat_writer_free(writer);
  std::fclose(file);
}

}  // namespace olvaren::testing

#endif
