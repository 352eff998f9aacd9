// The perturbation and its log for the package: a true data file perturbed by
// the workflow's rewrite, the perturbed file and the log read back into
// columns, and a log given as columns written as the file the measures by
// error kind read.
#ifndef OLVAREN_PYTHON_SRC_PERTURB_STEPS_H
#define OLVAREN_PYTHON_SRC_PERTURB_STEPS_H

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "python/src/evaluation_steps.h"
#include "workflow/perturb/perturbation_plan.h"

namespace olvaren::python {

// The layout of the data file a description describes; a message when its
// delineator or number of records cannot be used.
[[nodiscard]] std::optional<std::string> layout_of(const Description& description,
                                                   perturb::DataLayout& layout);

// Every column of a data file read as the comparison engine reads a field, one
// vector per column of the layout; NaN for a missing value.
[[nodiscard]] std::optional<std::string> read_data_columns(
    const std::string& path, const perturb::DataLayout& layout,
    std::vector<std::vector<double>>& columns);

// A perturbation log as columns, one entry per row.
struct LogColumns {
  std::vector<double> records;           // the identifier of the record
  std::vector<std::int64_t> variables;   // the 0-based column of the layout
  std::vector<double> true_values;       // NaN where the log gives no value
  std::vector<double> perturbed_values;  // NaN for a value made missing
  std::vector<std::int64_t> kinds;       // perturb::ErrorKind
};

[[nodiscard]] std::optional<std::string> read_log_columns(const std::string& path,
                                                          const perturb::DataLayout& layout,
                                                          LogColumns& log);

// A log given as columns: the variables and the kinds as 0-based codes into
// variable_names and kind_names; the caller keeps the arrays alive.
struct LogFrame {
  std::int64_t rows = 0;
  const double* records = nullptr;
  const std::int64_t* variables = nullptr;
  std::vector<std::string> variable_names;
  const double* true_values = nullptr;
  const double* perturbed_values = nullptr;
  const std::int64_t* kinds = nullptr;
  std::vector<std::string> kind_names;
};

// Writes the log file; a message for a row without a record or with a code
// outside its names, an unknown error kind, or a file that cannot be written.
[[nodiscard]] std::optional<std::string> write_log_file(const LogFrame& frame,
                                                        const std::string& path);

}  // namespace olvaren::python

#endif
