// The imputed cells of the methods compared, per continuous variable: the final
// values of each method's cells pooled over its tables, and the true values of
// every method's cells together, read from the tables' differences files.
#ifndef OLVAREN_WORKFLOW_REPORT_METHOD_DISTRIBUTIONS_H
#define OLVAREN_WORKFLOW_REPORT_METHOD_DISTRIBUTIONS_H

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "workflow/report/method_comparison.h"

namespace olvaren::report {

struct MethodDistributions {
  // Per method of the comparison: how many of its tables came with differences files.
  std::vector<std::size_t> tables_read;
  // [variable][method]: the final values of the method's imputed cells; empty
  // for a categorical variable.
  std::vector<std::vector<std::vector<double>>> final_values;
  // [variable]: the true values of the imputed cells of all methods together
  // (a cell imputed by two methods counts twice).
  std::vector<std::vector<double>> true_values;

  // Whether any table came with differences files.
  [[nodiscard]] bool any() const;
};

// Reads the differences files of the tables that have them; nothing when none
// has. A message when a table names only one of its two files or a file
// cannot be read.
[[nodiscard]] std::optional<std::string> read_method_distributions(
    const std::vector<MethodTable>& tables, const MethodComparison& comparison,
    MethodDistributions& distributions);

}  // namespace olvaren::report

#endif
