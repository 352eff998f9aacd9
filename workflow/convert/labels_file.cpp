#include "workflow/convert/labels_file.h"

#include <charconv>
#include <filesystem>

#include "engine/common/input_file.h"
#include "engine/common/line_reader.h"
#include "engine/common/output_file.h"

namespace olvaren::convert {
namespace {

// The value labels of a converted column: its label set, or its coded strings.
const std::vector<ValueLabel>* label_set_of(const SourceDescription& description,
                                            const OutputColumn& column) {
  if (column.source < 0 || !column.text_codes.empty()) return nullptr;
  const SourceVariable& variable = description.variables[static_cast<std::size_t>(column.source)];
  const auto set = description.label_sets.find(variable.label_set);
  return set == description.label_sets.end() || variable.text ? nullptr : &set->second;
}

void put_line(OutputFile& file, const std::string& name, const std::string& value,
              const std::string& label) {
  std::string quoted = "\"";
  for (const char c : label) {
    quoted += c;
    if (c == '"') quoted += '"';
  }
  quoted += '"';
  const std::string line = name + "," + value + "," + quoted;
  file.write(line.data(), line.size());
  file.end_line();
}

std::string number_text(double value) {
  char text[32];
  return std::string(text, std::to_chars(text, text + sizeof text, value).ptr);
}

// One line "variable,value,\"label\"" (a quote inside the label doubled);
// false when the line is not of that form.
bool parse_label_line(std::string_view line, std::string& name, FileLabel& entry) {
  const std::size_t first = line.find(',');
  if (first == std::string_view::npos || first == 0) return false;
  const std::size_t second = line.find(',', first + 1);
  if (second == std::string_view::npos) return false;
  const char* value_end = line.data() + second;
  const auto [end, error] = std::from_chars(line.data() + first + 1, value_end, entry.value);
  if (error != std::errc() || end != value_end) return false;
  const std::string_view quoted = line.substr(second + 1);
  if (quoted.size() < 2 || quoted.front() != '"' || quoted.back() != '"') return false;
  entry.label.clear();
  for (std::size_t i = 1; i + 1 < quoted.size(); ++i) {
    if (quoted[i] == '"') {
      if (i + 2 >= quoted.size() || quoted[i + 1] != '"') return false;
      ++i;
    }
    entry.label += quoted[i];
  }
  name.assign(line.substr(0, first));
  return true;
}

}  // namespace

std::string labels_file_name(const std::string& data_file) {
  const std::filesystem::path path(data_file);
  const std::string name = path.filename().string();
  return (path.parent_path() / (name.substr(0, name.find('.')) + "_labels.csv")).string();
}

std::size_t label_count(const SourceDescription& description, const ColumnPlan& plan) {
  std::size_t count = 0;
  for (const OutputColumn& column : plan.columns) {
    const std::vector<ValueLabel>* set = label_set_of(description, column);
    count += column.text_codes.size() + (set == nullptr ? 0 : set->size());
  }
  return count;
}

std::optional<std::string> write_labels_file(const std::string& path,
                                             const SourceDescription& description,
                                             const ColumnPlan& plan) {
  OutputFile file;
  if (!file.create(path.c_str())) return "cannot create the labels file " + path;
  file.print(kLabelsHeading);
  file.end_line();
  for (const OutputColumn& column : plan.columns) {
    for (const auto& [text, code] : column.text_codes) {
      put_line(file, column.name, std::to_string(code), text);
    }
    if (const std::vector<ValueLabel>* set = label_set_of(description, column)) {
      for (const ValueLabel& label : *set) {
        put_line(file, column.name, number_text(label.value), label.label);
      }
    }
  }
  if (!file.finish()) return "cannot write the labels file " + path;
  return std::nullopt;
}

std::optional<std::string> read_labels_file(const std::string& path, LabelsByVariable& labels) {
  labels.clear();
  InputFile file;
  if (!file.open(path.c_str())) return "cannot open the labels file " + path;
  LineReader reader(file.get());
  Line line;
  std::string name;
  FileLabel entry;
  for (long number = 1;; ++number) {
    const ReadStatus status = reader.next_line(line);
    if (status == ReadStatus::kEnd) break;
    if (status != ReadStatus::kOk) return "no memory to read the labels file " + path;
    const std::string_view text(line.text, line.length);
    if (number == 1) {
      if (text != kLabelsHeading) {
        return "the labels file " + path + " does not begin with \"variable,value,label\"";
      }
      continue;
    }
    if (text.empty()) continue;
    if (!parse_label_line(text, name, entry)) {
      return "line " + std::to_string(number) + " of the labels file " + path +
             " is not of the form variable,value,\"label\"";
    }
    labels[name].push_back(entry);
  }
  return std::nullopt;
}

}  // namespace olvaren::convert
