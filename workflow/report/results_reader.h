// The results table of an evaluation read back from its tab-separated file:
// the variable names of the heading line and every row with its label.
#ifndef OLVAREN_WORKFLOW_REPORT_RESULTS_READER_H
#define OLVAREN_WORKFLOW_REPORT_RESULTS_READER_H

#include <optional>
#include <string>
#include <vector>

namespace olvaren::report {

struct ResultsRow {
  std::string label;  // without its trailing blanks ("beta ", "K-S  " -> "beta", "K-S")
  // One value per field of the line, NaN where the field is empty.
  std::vector<double> values;
};

struct ResultsTable {
  std::vector<std::string> names;  // the evaluated variables, in column order
  std::vector<ResultsRow> rows;    // in file order

  // The row of a label (trailing blanks left out); null when the table has none.
  [[nodiscard]] const ResultsRow* find(const std::string& label) const;
  // The value of variable column (0-based) in the row of label; NaN when either is absent.
  [[nodiscard]] double value(const std::string& label, std::size_t column) const;
};

// Reads the results file at path; a message saying why when it cannot be read
// or is not a results table.
[[nodiscard]] std::optional<std::string> read_results(const std::string& path, ResultsTable& table);

}  // namespace olvaren::report

#endif
