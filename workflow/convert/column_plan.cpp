#include "workflow/convert/column_plan.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/common/variable_name.h"

namespace olvaren::convert {
namespace {

constexpr std::int32_t kContinuous = 1;
constexpr std::int32_t kOrdinal = 2;
constexpr std::int32_t kNominal = 3;

bool whole_code(double value) {
  return std::floor(value) == value && value >= std::numeric_limits<std::int32_t>::min() &&
         value <= std::numeric_limits<std::int32_t>::max();
}

bool user_missing(const SourceVariable& variable, double value) {
  return std::any_of(
      variable.user_missing.begin(), variable.user_missing.end(),
      [value](const MissingRange& range) { return value >= range.low && value <= range.high; });
}

std::optional<std::string> header_name_problem(const std::string& name) {
  if (name.empty()) return "a variable has no name";
  if (name.find_first_of(",\"") != std::string::npos) {
    return "the variable name '" + name + "' holds a comma or a double quote";
  }
  if (const NameFault fault = name_fault(name); fault != NameFault::kNone) {
    return "the variable name '" + name + "' " + name_fault_text(fault);
  }
  return std::nullopt;
}

// The record number column's name, unlike every variable's.
std::string record_column_name(const SourceDescription& description) {
  std::string name = kRecordColumn;
  const auto taken = [&description](const std::string& candidate) {
    return std::any_of(description.variables.begin(), description.variables.end(),
                       [&candidate](const SourceVariable& v) { return v.name == candidate; });
  };
  while (taken(name)) name += "_";
  return name;
}

// The codes of a numeric variable: its labelled whole values that are not
// declared missing, with every value seen; nothing when they are no codes.
std::optional<std::vector<std::int32_t>> category_codes(const SourceDescription& description,
                                                        const SourceVariable& variable,
                                                        const OutputColumn& column) {
  if (column.fraction_seen || column.seen.size() > kMostCodes) return std::nullopt;
  std::set<double> values = column.seen;
  const auto set = description.label_sets.find(variable.label_set);
  if (set != description.label_sets.end()) {
    for (const ValueLabel& label : set->second) {
      if (!user_missing(variable, label.value)) values.insert(label.value);
    }
  }
  if (values.empty() || values.size() > kMostCodes) return std::nullopt;
  std::vector<std::int32_t> codes;
  for (const double value : values) {
    if (!whole_code(value)) return std::nullopt;
    codes.push_back(static_cast<std::int32_t>(value));
  }
  return codes;
}

}  // namespace

std::optional<std::string> plan_columns(const SourceDescription& description,
                                        const ConvertChoices& choices,
                                        const std::map<int, std::set<std::string>>& texts,
                                        ColumnPlan& plan) {
  plan = ColumnPlan{};
  if (description.variables.empty()) return "the file holds no variables";
  if (choices.id_column && description.variables.front().text) {
    return "the first variable '" + description.variables.front().name +
           "' holds text and cannot identify the records; leave out --id";
  }
  if (!choices.id_column) {
    OutputColumn record;
    record.name = record_column_name(description);
    plan.columns.push_back(std::move(record));
  }
  for (std::size_t v = 0; v < description.variables.size(); ++v) {
    const SourceVariable& variable = description.variables[v];
    if (auto problem = header_name_problem(variable.name)) return problem;
    OutputColumn column;
    column.name = variable.name;
    column.source = static_cast<int>(v);
    if (variable.text) {
      const auto found = texts.find(static_cast<int>(v));
      if (!choices.code_strings || found == texts.end()) {
        plan.notes.push_back("the string variable '" + variable.name +
                             "' is left out: text cannot be evaluated (give --code-strings to "
                             "code its values as categories)");
        continue;
      }
      if (found->second.size() > kMostCodes) {
        plan.notes.push_back("the string variable '" + variable.name + "' is left out: it holds " +
                             "more than " + std::to_string(kMostCodes) +
                             " distinct values, too many to code as categories");
        continue;
      }
      std::int32_t code = 1;
      for (const std::string& text : found->second) column.text_codes[text] = code++;
    }
    if (static_cast<int>(v) == description.weight_variable) {
      plan.weights_column = static_cast<int>(plan.columns.size()) + 1;
    }
    plan.columns.push_back(std::move(column));
  }
  if (description.weight_variable >= 0 && plan.weights_column == 0) {
    plan.notes.push_back("the file's weight variable holds text and is not taken as the weights");
  }
  return std::nullopt;
}

void settle_types(const SourceDescription& description, ColumnPlan& plan) {
  for (std::size_t c = 0; c < plan.columns.size(); ++c) {
    OutputColumn& column = plan.columns[c];
    column.type = kContinuous;
    column.codes.clear();
    if (column.source < 0 || c == 0 || static_cast<int>(c) + 1 == plan.weights_column) continue;
    const SourceVariable& variable = description.variables[static_cast<std::size_t>(column.source)];
    if (variable.text) {
      column.type = kNominal;
      for (const auto& [text, code] : column.text_codes) column.codes.push_back(code);
      std::sort(column.codes.begin(), column.codes.end());
      continue;
    }
    const bool labelled = description.label_sets.count(variable.label_set) > 0;
    const bool categorical = variable.measure == Measure::kNominal ||
                             variable.measure == Measure::kOrdinal ||
                             (variable.measure == Measure::kUnknown && labelled);
    if (!categorical) continue;
    const std::optional<std::vector<std::int32_t>> codes =
        category_codes(description, variable, column);
    if (!codes) {
      plan.notes.push_back("'" + variable.name + "' is declared categorical but its values are " +
                           "not up to " + std::to_string(kMostCodes) +
                           " whole numbers; it is taken as continuous");
      continue;
    }
    column.type = variable.measure == Measure::kOrdinal ? kOrdinal : kNominal;
    column.codes = *codes;
  }
}

}  // namespace olvaren::convert
