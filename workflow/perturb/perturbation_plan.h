// What a perturbation is asked to do: the error models with their rates, for
// every variable a model applies to or for named variables, resolved against the
// variables of the options file into the models of each column.
#ifndef OLVAREN_WORKFLOW_PERTURB_PERTURBATION_PLAN_H
#define OLVAREN_WORKFLOW_PERTURB_PERTURBATION_PLAN_H

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "workflow/perturb/error_models.h"

namespace olvaren::perturb {

// A data file as its options file describes it.
struct DataLayout {
  std::int32_t delin = 0;  // 0 blank, 1 tab, 2 comma
  bool header = false;
  std::int32_t num_obs = 0;
  double na_bound = 0.0;
  std::int32_t weights_column = -1;  // 0-based column of the weights, -1 for none
  std::vector<std::string> names;    // one per column, column 1 (the identifier) first
  std::vector<std::int32_t> types;   // 1 continuous, 2 ordinal, 3 nominal
  std::vector<std::vector<std::int32_t>> codes;
};

// One model of the command line: "RATE" for every variable it applies to, or
// "NAME=RATE,NAME=RATE" for the variables named.
struct ModelRequest {
  ErrorKind kind = ErrorKind::kMissingMcar;
  std::optional<double> all_rate;
  std::vector<std::pair<std::string, double>> named;
};

// Reads a model's rates ("0.05", "income=0.1,age=0.02"); a message when they are
// not usable (a rate outside 0 to 1, an empty name, a name given twice).
[[nodiscard]] std::optional<std::string> read_model_rates(ErrorKind kind, std::string_view text,
                                                          ModelRequest& request);

struct PerturbPlan {
  std::vector<ModelRequest> models;
  ModelSizes sizes;
  std::string mar_by;  // the variable whose rank drives missing_mar
  std::uint64_t seed = 0;
};

// One model of one column.
struct ColumnModel {
  ErrorKind kind;
  double rate;
};

// The models of every column in kind order (none for the identifier and the
// weights), and the 0-based column that drives missing_mar (-1 without it).
struct ResolvedPlan {
  std::vector<std::vector<ColumnModel>> columns;
  std::int32_t mar_column = -1;
};

// The plan against the layout: a message for a name the options file does not
// hold or holds twice, the identifier or weights named, a model named for a
// variable of a type it does not apply to, missing_mar without its driver or
// with a rate above 0.5, or a column whose rates add up to more than 1
// (missing_mar counting twice its rate, the most it gives one cell). A model
// given for every variable skips those of another type.
[[nodiscard]] std::optional<std::string> resolve_plan(const PerturbPlan& plan,
                                                      const DataLayout& layout,
                                                      ResolvedPlan& resolved);

}  // namespace olvaren::perturb

#endif
