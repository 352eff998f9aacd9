#include "workflow/report/results_reader.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "engine/common/input_file.h"
#include "engine/common/line_reader.h"

namespace olvaren::report {
namespace {

constexpr double kNotAvailable = std::numeric_limits<double>::quiet_NaN();

std::string without_trailing_blanks(std::string text) {
  while (!text.empty() && (text.back() == ' ' || text.back() == '\r')) text.pop_back();
  return text;
}

// The fields of one line between tabs; the blank that ends each row line is not a field.
std::vector<std::string> split_tabs(const Line& line) {
  std::vector<std::string> fields;
  std::string field;
  for (std::size_t i = 0; i < line.length; ++i) {
    if (line.text[i] == '\t') {
      fields.push_back(field);
      field.clear();
    } else {
      field.push_back(line.text[i]);
    }
  }
  fields.push_back(field);
  return fields;
}

// A field's number; NaN for an empty field, nullopt for text that is no number.
std::optional<double> field_value(const std::string& field) {
  const std::string text = without_trailing_blanks(field);
  if (text.empty()) return kNotAvailable;
  double value = 0.0;
  const char* begin = text.data();
  if (*begin == '+') ++begin;
  const auto [end, error] = std::from_chars(begin, text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return std::isfinite(value) ? value : kNotAvailable;
}

}  // namespace

const ResultsRow* ResultsTable::find(const std::string& label) const {
  for (const ResultsRow& row : rows) {
    if (row.label == label) return &row;
  }
  return nullptr;
}

double ResultsTable::value(const std::string& label, std::size_t column) const {
  const ResultsRow* row = find(label);
  if (row == nullptr || column >= row->values.size()) return kNotAvailable;
  return row->values[column];
}

std::optional<std::string> read_results(const std::string& path, ResultsTable& table) {
  table = ResultsTable{};
  InputFile file;
  if (!file.open(path.c_str())) return "cannot open the results file " + path;
  LineReader reader(file.get());
  Line line;
  if (reader.next_line(line) != ReadStatus::kOk) return path + " is empty";
  // The heading starts with the empty corner cell; a table of the identifier
  // alone has an empty heading.
  if (line.length != 0 && line.text[0] != '\t') {
    return path + " is not a results table: its first line is no heading";
  }
  std::vector<std::string> heading = split_tabs(line);
  for (std::size_t i = 1; i < heading.size(); ++i) {
    table.names.push_back(without_trailing_blanks(heading[i]));
  }
  std::int64_t line_number = 1;
  for (;;) {
    const ReadStatus status = reader.next_line(line);
    if (status == ReadStatus::kNoMemory) return "no memory to read " + path;
    if (status == ReadStatus::kEnd) break;
    ++line_number;
    if (line.length == 0) continue;
    std::vector<std::string> fields = split_tabs(line);
    ResultsRow row;
    row.label = without_trailing_blanks(fields[0]);
    // The row ends with a tab and a blank: the last piece is that blank.
    if (fields.size() > 1 && without_trailing_blanks(fields.back()).empty()) fields.pop_back();
    for (std::size_t i = 1; i < fields.size(); ++i) {
      const std::optional<double> value = field_value(fields[i]);
      if (!value) {
        return path + " line " + std::to_string(line_number) + ": '" + fields[i] +
               "' is not a number";
      }
      row.values.push_back(*value);
    }
    table.rows.push_back(std::move(row));
  }
  if (table.rows.empty() || table.rows.back().label != "!vals") {
    return path + " is not a complete results table: it does not end with the !vals row";
  }
  return std::nullopt;
}

}  // namespace olvaren::report
