#include "python/src/perturb_steps.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <unordered_map>

#include "engine/common/records.h"
#include "workflow/perturb/perturbation_log.h"
#include "workflow/perturb/record_text.h"

namespace olvaren::python {
namespace {

constexpr double kNotAvailable = std::numeric_limits<double>::quiet_NaN();

double number_of(const std::string& text) {
  if (text.empty()) return kNotAvailable;
  const double value = field_value(text.data(), text.size(), DigitSet::kDigits);
  return perturb::is_present(value) ? value : kNotAvailable;
}

// The shortest text that reads back as the value; empty for NaN.
void put_number(double value, std::string& text) {
  text.clear();
  if (std::isnan(value)) return;
  char buffer[32];
  text.assign(buffer, std::to_chars(buffer, buffer + sizeof buffer, value).ptr);
}

}  // namespace

std::optional<std::string> layout_of(const Description& description, perturb::DataLayout& layout) {
  if (description.delin < 0 || description.delin > 2 || description.num_obs < 1) {
    return "the options file gives no usable delineator or number of records";
  }
  layout.delin = description.delin;
  layout.header = description.header == 1;
  layout.num_obs = description.num_obs;
  layout.na_bound = description.na_bound;
  layout.weights_column = description.use_weights > 0 ? description.use_weights - 1 : -1;
  layout.names = description.names;
  layout.types = description.types;
  layout.codes = description.codes;
  layout.types.resize(layout.names.size(), 1);
  layout.codes.resize(layout.names.size());
  return std::nullopt;
}

std::optional<std::string> read_data_columns(const std::string& path,
                                             const perturb::DataLayout& layout,
                                             std::vector<std::vector<double>>& columns) {
  std::string text;
  if (auto problem = perturb::read_whole_file(path, "the perturbed data file", text)) {
    return problem;
  }
  const std::vector<perturb::LineSpan> lines = perturb::split_lines(text);
  const std::size_t first = layout.header ? 1 : 0;
  const std::size_t count = layout.names.size();
  const auto records = static_cast<std::size_t>(layout.num_obs);
  if (lines.size() < first + records) return "the perturbed data file " + path + " ends early";
  columns.assign(count, std::vector<double>(records));
  std::vector<perturb::FieldSpan> fields;
  std::string work;
  for (std::size_t r = 0; r < records; ++r) {
    const perturb::LineSpan& line = lines[first + r];
    if (auto problem = perturb::record_fields(text, line, layout.delin, count,
                                              static_cast<std::int64_t>(r + 1), work, fields)) {
      return path + ": " + *problem;
    }
    for (std::size_t v = 0; v < count; ++v) {
      const double value = perturb::field_number(text, line, fields[v]);
      columns[v][r] = perturb::is_present(value) ? value : kNotAvailable;
    }
  }
  return std::nullopt;
}

std::optional<std::string> read_log_columns(const std::string& path,
                                            const perturb::DataLayout& layout, LogColumns& log) {
  std::vector<perturb::LogRow> rows;
  if (auto problem = perturb::read_log(path, rows)) return problem;
  std::unordered_map<std::string, std::int64_t> column_of;
  for (std::size_t c = layout.names.size(); c-- > 0;) {
    column_of[layout.names[c]] = static_cast<std::int64_t>(c);
  }
  for (const perturb::LogRow& row : rows) {
    const auto column = column_of.find(row.variable);
    if (column == column_of.end()) {
      return "the perturbation log names the variable '" + row.variable +
             "', which the data do not hold";
    }
    log.records.push_back(number_of(row.record));
    log.variables.push_back(column->second);
    log.true_values.push_back(number_of(row.true_value));
    log.perturbed_values.push_back(number_of(row.perturbed_value));
    log.kinds.push_back(static_cast<std::int64_t>(row.kind));
  }
  return std::nullopt;
}

std::optional<std::string> write_log_file(const LogFrame& frame, const std::string& path) {
  std::vector<perturb::ErrorKind> kinds;
  for (const std::string& name : frame.kind_names) {
    const std::optional<perturb::ErrorKind> kind = perturb::kind_from_word(name);
    if (!kind) return "the error kind '" + name + "' of the perturbation log is not known";
    kinds.push_back(*kind);
  }
  perturb::LogWriter writer;
  if (!writer.create(path)) return "cannot create the perturbation log " + path;
  perturb::LogRow row;
  const auto variable_count = static_cast<std::int64_t>(frame.variable_names.size());
  const auto kind_count = static_cast<std::int64_t>(kinds.size());
  for (std::int64_t r = 0; r < frame.rows; ++r) {
    const std::int64_t variable = frame.variables[r];
    const std::int64_t kind = frame.kinds[r];
    if (std::isnan(frame.records[r]) || variable < 0 || variable >= variable_count || kind < 0 ||
        kind >= kind_count) {
      return "row " + std::to_string(r + 1) +
             " of the perturbation log lacks its record, variable or error kind";
    }
    put_number(frame.records[r], row.record);
    row.variable = frame.variable_names[static_cast<std::size_t>(variable)];
    put_number(frame.true_values[r], row.true_value);
    put_number(frame.perturbed_values[r], row.perturbed_value);
    row.kind = kinds[static_cast<std::size_t>(kind)];
    writer.write(row);
  }
  if (!writer.finish()) return "cannot write the perturbation log " + path;
  return std::nullopt;
}

}  // namespace olvaren::python
