// The imputed cells of an evaluation, taken from its two differences files:
// for every cell that the method changed, its true and its final value.
#ifndef OLVAREN_WORKFLOW_REPORT_IMPUTED_PAIRS_H
#define OLVAREN_WORKFLOW_REPORT_IMPUTED_PAIRS_H

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace olvaren::report {

// The most columns of a differences file whose cells the report takes: a
// variable number beyond it names no column of a table the report can draw,
// and would only size the per-column lists.
inline constexpr std::int64_t kMostReportedColumns = 1000000;

struct ValuePair {
  double true_value;
  double final_value;
};

struct ImputedPairs {
  // Indexed by the column number of the differences files (1 = the identifier);
  // only cells whose true and final values are both valid.
  std::vector<std::vector<ValuePair>> by_column;
  // Indexed the same way: the valid cells left out because a value is beyond the
  // double range (a final value 1e400 read as inf), which no chart can place.
  std::vector<std::int64_t> non_finite_by_column;

  // The pairs of a column; empty when it has none.
  [[nodiscard]] const std::vector<ValuePair>& of(std::int32_t column) const;
  // The cells of a column left out for a value beyond the double range.
  [[nodiscard]] std::int64_t non_finite_of(std::int32_t column) const;
};

// Reads the true-perturbed and the perturbed-final differences files in step.
// The final value of a cell is the second value of the perturbed-final file; its
// true value is the first value of the true-perturbed file where the cell was
// perturbed and the perturbed value otherwise. Values below na_bound, and
// missing values, are not valid; valid cells with an infinite value are counted
// apart and left out of the pairs. A message when a file cannot be read.
[[nodiscard]] std::optional<std::string> read_imputed_pairs(const std::string& pert_diff_file,
                                                            const std::string& imp_diff_file,
                                                            double na_bound, ImputedPairs& pairs);

}  // namespace olvaren::report

#endif
