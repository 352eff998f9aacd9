#include "workflow/perturb/kind_measures.h"

#include <cmath>
#include <unordered_map>

#include "engine/common/records.h"
#include "workflow/perturb/perturbation_log.h"
#include "workflow/perturb/record_text.h"

namespace olvaren::perturb {
namespace {

double text_value(const std::string& text) {
  return field_value(text.data(), text.size(), DigitSet::kDigits);
}

bool same_value(double a, double b) { return a == b || (!is_present(a) && !is_present(b)); }

// Sums of one variable and kind while the log is read.
struct KindSums {
  std::int64_t errors = 0;
  std::int64_t found = 0;
  std::int64_t with_final = 0;
  std::int64_t wrong = 0;
  double abs_error = 0.0;
};

}  // namespace

std::optional<std::string> measure_by_kind(const std::string& log_file,
                                           const std::string& final_file, const DataLayout& layout,
                                           std::vector<KindMeasure>& measures) {
  measures.clear();
  std::vector<LogRow> rows;
  if (auto problem = read_log(log_file, rows)) return problem;
  std::string text;
  if (auto problem = read_whole_file(final_file, "the final data file", text)) return problem;
  const std::vector<LineSpan> lines = split_lines(text);
  const std::size_t first = layout.header ? 1 : 0;
  const std::size_t columns = layout.names.size();

  // Each identifier's record, and every final record's fields.
  std::unordered_map<double, std::size_t> record_of;
  std::vector<std::vector<FieldSpan>> fields;
  std::string work;
  for (std::size_t l = first; l < lines.size(); ++l) {
    if (lines[l].length == 0 && lines[l].end == text.size()) break;
    fields.emplace_back();
    if (auto problem =
            record_fields(text, lines[l], layout.delin, columns,
                          static_cast<std::int64_t>(l - first + 1), work, fields.back())) {
      return final_file + ": " + *problem;
    }
    record_of.emplace(field_number(text, lines[l], fields.back()[0]), l);
  }

  std::vector<KindSums> sums(columns * kErrorKinds);
  for (const LogRow& row : rows) {
    const auto record = record_of.find(text_value(row.record));
    if (record == record_of.end()) {
      return "the final data file " + final_file + " has no record " + row.record +
             " of the perturbation log";
    }
    std::size_t column = 0;
    while (column < columns && layout.names[column] != row.variable) ++column;
    if (column == 0 || column == columns) {
      return "the perturbation log names the variable '" + row.variable +
             "', which the options file does not hold";
    }
    const LineSpan& line = lines[record->second];
    const double final_value = field_number(text, line, fields[record->second - first][column]);
    const double true_value = text_value(row.true_value);
    KindSums& sum = sums[column * kErrorKinds + static_cast<std::size_t>(row.kind)];
    ++sum.errors;
    if (!same_value(final_value, text_value(row.perturbed_value))) ++sum.found;
    if (!same_value(final_value, true_value)) ++sum.wrong;
    if (is_present(final_value)) {
      ++sum.with_final;
      sum.abs_error += std::fabs(final_value - true_value);
    }
  }
  for (std::size_t column = 1; column < columns; ++column) {
    for (int k = 0; k < kErrorKinds; ++k) {
      const KindSums& sum = sums[column * kErrorKinds + static_cast<std::size_t>(k)];
      if (sum.errors == 0) continue;
      KindMeasure measure;
      measure.variable = layout.names[column];
      measure.categorical = layout.types[column] == 2 || layout.types[column] == 3;
      measure.kind = static_cast<ErrorKind>(k);
      measure.errors = sum.errors;
      measure.found = sum.found;
      measure.missed = sum.errors - sum.found;
      measure.mean_abs_error =
          sum.with_final == 0 ? NAN : sum.abs_error / static_cast<double>(sum.with_final);
      measure.share_wrong = static_cast<double>(sum.wrong) / static_cast<double>(sum.errors);
      measures.push_back(measure);
    }
  }
  return std::nullopt;
}

std::vector<NamedValue> measure_values(const KindMeasure& measure) {
  const auto count = [](std::int64_t n) { return static_cast<double>(n); };
  std::vector<NamedValue> values = {
      {"errors", count(measure.errors)},
      {"found", count(measure.found)},
      {"missed", count(measure.missed)},
      {"alpha", count(measure.missed) / count(measure.errors)},
  };
  if (measure.categorical) {
    values.push_back({"share_wrong", measure.share_wrong});
  } else {
    values.push_back({"mean_abs_error", measure.mean_abs_error});
  }
  return values;
}

}  // namespace olvaren::perturb
