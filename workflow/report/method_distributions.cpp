#include "workflow/report/method_distributions.h"

#include <algorithm>
#include <cstdint>

#include "workflow/report/imputed_pairs.h"

namespace olvaren::report {
namespace {

std::size_t method_index(const MethodComparison& comparison, const std::string& name) {
  const auto found =
      std::find_if(comparison.methods.begin(), comparison.methods.end(),
                   [&](const ComparedMethod& method) { return method.name == name; });
  return static_cast<std::size_t>(found - comparison.methods.begin());
}

}  // namespace

bool MethodDistributions::any() const {
  return std::any_of(tables_read.begin(), tables_read.end(),
                     [](std::size_t count) { return count > 0; });
}

std::optional<std::string> read_method_distributions(const std::vector<MethodTable>& tables,
                                                     const MethodComparison& comparison,
                                                     MethodDistributions& distributions) {
  distributions = MethodDistributions{};
  const std::size_t methods = comparison.methods.size();
  const std::size_t variables = comparison.variables.size();
  distributions.tables_read.assign(methods, 0);
  for (const MethodTable& table : tables) {
    if (table.pert_diff.empty() && table.imp_diff.empty()) continue;
    if (table.pert_diff.empty() || table.imp_diff.empty()) {
      return "the results table " + table.table_file +
             " names one differences file: give both, or neither";
    }
    if (distributions.final_values.empty()) {
      distributions.final_values.assign(variables, std::vector<std::vector<double>>(methods));
      distributions.true_values.assign(variables, {});
    }
    ImputedPairs pairs;
    if (auto problem = read_imputed_pairs(table.pert_diff, table.imp_diff, table.na_bound, pairs)) {
      return problem;
    }
    const std::size_t m = method_index(comparison, table.method);
    if (m == methods) continue;  // a table the comparison does not hold
    ++distributions.tables_read[m];
    for (std::size_t column = 0; column < variables; ++column) {
      if (comparison.categorical[column]) continue;
      // Results column i holds the variable of data column i + 1 (column 1 is the identifier).
      const std::vector<ValuePair>& cells = pairs.of(static_cast<std::int32_t>(column + 2));
      std::vector<double>& finals = distributions.final_values[column][m];
      std::vector<double>& truths = distributions.true_values[column];
      for (const ValuePair& cell : cells) {
        finals.push_back(cell.final_value);
        truths.push_back(cell.true_value);
      }
    }
  }
  return std::nullopt;
}

}  // namespace olvaren::report
