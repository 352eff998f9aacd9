// The perturbed copy of a true data file: the same bytes (header line, line ends,
// delineators, record order, identifiers, every untouched field) with the fields
// that the error models change replaced, and the perturbation log of those cells.
//
// For each record and each column with models, in that order, the stream draws
// one uniform u; the column's models, in kind order, take consecutive stretches
// of [0, 1) as long as their rates (missing_mar: 2·rate·rank/(n + 1), the rank of
// the record's value of the driving variable among the n records where it is
// present, from 1 for the smallest, ties in record order; the rate itself where
// the driver is missing), and the model whose stretch holds u changes the cell,
// so a cell gets at most one error. A cell is left alone, and not logged, when
// its true text is not a plain decimal or lies below the valid value lower
// bound, or when the chosen model cannot change it.
#ifndef OLVAREN_WORKFLOW_PERTURB_DATA_REWRITE_H
#define OLVAREN_WORKFLOW_PERTURB_DATA_REWRITE_H

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "workflow/perturb/perturbation_plan.h"

namespace olvaren::perturb {

struct PerturbCounts {
  std::int64_t records = 0;
  std::array<std::int64_t, kErrorKinds> by_kind{};
};

// Reads true_file as layout describes it and writes perturbed_file and log_file.
// A message when the file does not fit the layout (fewer records than the
// options file counts, a record with fewer fields, an unbalanced quote, a record
// without an identifier or with one an earlier record holds) or an output cannot
// be written.
[[nodiscard]] std::optional<std::string> perturb_data_file(
    const std::string& true_file, const DataLayout& layout, const PerturbPlan& plan,
    const std::string& perturbed_file, const std::string& log_file, PerturbCounts& counts);

}  // namespace olvaren::perturb

#endif
