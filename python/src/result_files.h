// The files the engines write, read back into columns for data frames: the
// lines of a differences file and the variables of a summary statistics file.
#ifndef OLVAREN_PYTHON_SRC_RESULT_FILES_H
#define OLVAREN_PYTHON_SRC_RESULT_FILES_H

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace olvaren::python {

// One entry per difference line; a missing value is NaN.
struct Differences {
  std::vector<std::int64_t> records;
  std::vector<std::int64_t> variables;
  std::vector<double> first;   // the Base file's value
  std::vector<double> second;  // the Edits file's value
};

// A message when the file cannot be read or is not a complete differences file.
[[nodiscard]] std::optional<std::string> read_differences(const std::string& path,
                                                          Differences& differences);

struct SummaryVariable {
  std::string name;
  std::int32_t type = 1;
  std::vector<std::int32_t> codes;
  double iqr = 0.0;
  double s1 = 0.0;
  double s2 = 0.0;
  double m = 0.0;
  double q = 0.0;
  double var = 0.0;
};

struct SummaryTable {
  std::int32_t num_obs = 0;
  double total_weight = 0.0;
  std::int64_t use_weights = 0;
  std::vector<SummaryVariable> variables;
};

// Read with the evaluation engine's own reader; a message when it cannot be read.
[[nodiscard]] std::optional<std::string> read_summary_table(const std::string& path,
                                                            SummaryTable& table);

}  // namespace olvaren::python

#endif
