#include "engine/evaluation/results_file.h"

#include <cmath>
#include <cstdio>
#include <limits>

#include "engine/evaluation/results_rows.h"

namespace olvaren {
namespace {

constexpr const char* kMeasureLabels[measure_row::kCount] = {
    "alpha", "beta ", "delta", "RAE  ", "RRASE", "RER  ", "Dcat ", "tj",    "AREm1",
    "AREm2", "W    ", "D    ", "Eps ",  "Dgen ", "Slope", "t-val", "mse  ", "R^2  ",
    "dL1  ", "dL2  ", "dLinf", "K-S  ", "K-S_1", "K-S_2", "m_1  ", "m_2  ", "MSE",
};

// Fields of the "!vals" row, whatever the number of variables.
constexpr std::int32_t kValsFields = 4;

void write_field(OutputFile& file, double value) {
  // A value that is no finite number was not defined: it is left empty, like a
  // measure that was not computed.
  if (!std::isfinite(value)) {
    file.write("\t", 1);
  } else if (value > 1e10) {
    file.print("%le\t", value);
  } else {
    file.print("%lf\t", value);
  }
}

void end_row(OutputFile& file) {
  file.write(" ", 1);
  file.end_line();
}

}  // namespace

RowLayout row_layout(bool imputed, bool probabilities) {
  RowLayout layout;
  std::int32_t row = imputed ? measure_row::kCount : measure_row::kEditingCount;
  layout.case_row = row++;
  if (probabilities) layout.g_row = row++;
  layout.a_row = row++;
  layout.b_row = row++;
  layout.c_row = row++;
  layout.vals_row = row++;
  layout.count = row;
  return layout;
}

const char* row_label(const RowLayout& layout, std::int32_t row) {
  if (row < layout.case_row) return kMeasureLabels[row];
  if (row == layout.case_row) return "Case ";
  if (row == layout.g_row) return "G    ";
  if (row == layout.a_row) return "A    ";
  if (row == layout.b_row) return "B    ";
  if (row == layout.c_row) return "C    ";
  return "!vals";
}

bool ResultsTable::allocate(const RowLayout& layout, std::int32_t num_vars) {
  layout_ = layout;
  columns_ = num_vars > 5 ? num_vars : 5;
  if (!cells_.allocate(static_cast<std::size_t>(layout.count) *
                       static_cast<std::size_t>(columns_))) {
    return false;
  }
  for (std::int32_t row = 0; row < layout.count; ++row) {
    const double start = row == layout.vals_row ? 0.0 : std::numeric_limits<double>::quiet_NaN();
    for (std::int32_t column = 0; column < columns_; ++column) at(row, column) = start;
  }
  return true;
}

bool write_results(OutputFile& file, const ResultsTable& table, const SummaryStatistics& summary) {
  const std::int32_t num_vars = summary.num_vars;
  for (std::int32_t i = 1; i < num_vars; ++i) {
    const std::string_view name = summary.name(i);
    file.write("\t", 1);
    file.write(name.data(), name.size());
  }
  file.end_line();

  const RowLayout& layout = table.layout();
  for (std::int32_t row = 0; row < layout.vals_row; ++row) {
    file.print("%s\t", row_label(layout, row));
    for (std::int32_t i = 1; i < num_vars; ++i) write_field(file, table.at(row, i));
    end_row(file);
  }
  file.print("%s\t", row_label(layout, layout.vals_row));
  for (std::int32_t column = 1; column <= kValsFields; ++column) {
    const double value = table.at(layout.vals_row, column);
    if (std::isfinite(value)) {
      file.print("%lf\t", value);
    } else {
      file.write("\t", 1);
    }
  }
  end_row(file);
  return !file.failed();
}

}  // namespace olvaren
