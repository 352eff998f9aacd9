// Measures by error kind: for each variable and error kind of a perturbation log,
// how many cells got that error, how many of them the method changed (found: the
// final value differs from the perturbed one, a missing value counting as equal
// to a missing one) and left alone (missed), and how close the final values came
// to the true ones: the mean of |final - true| over the cells with a final value
// (continuous), the share of cells whose final value is not the true one, a
// missing final value counting as wrong (categorical).
#ifndef OLVAREN_WORKFLOW_PERTURB_KIND_MEASURES_H
#define OLVAREN_WORKFLOW_PERTURB_KIND_MEASURES_H

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "workflow/perturb/error_models.h"
#include "workflow/perturb/perturbation_plan.h"

namespace olvaren::perturb {

struct KindMeasure {
  std::string variable;
  bool categorical = false;
  ErrorKind kind = ErrorKind::kMissingMcar;
  std::int64_t errors = 0;
  std::int64_t found = 0;
  std::int64_t missed = 0;
  double mean_abs_error = 0.0;  // continuous; NaN when no cell has a final value
  double share_wrong = 0.0;     // categorical
};

// One entry per variable and kind with errors, in column then kind order, from
// the log and the final data file (read as layout describes the true data; its
// records found by their identifiers in column 1). A message when a file cannot
// be read or a row of the log names a record or variable the final data lack.
[[nodiscard]] std::optional<std::string> measure_by_kind(const std::string& log_file,
                                                         const std::string& final_file,
                                                         const DataLayout& layout,
                                                         std::vector<KindMeasure>& measures);

// The measures' names and values in the order the tidy rows and the report give
// them: "errors", "found", "missed", "alpha" (missed / errors) and
// "mean_abs_error" (continuous) or "share_wrong" (categorical).
struct NamedValue {
  const char* name;
  double value;
};
[[nodiscard]] std::vector<NamedValue> measure_values(const KindMeasure& measure);

}  // namespace olvaren::perturb

#endif
