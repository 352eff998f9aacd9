// The cells missing in the true data that the method filled: the perturbation
// left them missing and the final data hold a valid value. The evaluation counts
// each of them as a correct value changed (beta), and its weight enters the
// divisor of the measures of imputed continuous values (dL1, dL2, dLinf, m_1,
// m_2 and the K-S measures), which become smaller for it. The measures stay as
// they are; these counts tell how much of them comes from such cells.
//
// A cell missing in the true data that the perturbation gave a value is not one
// of them, whatever the method made of it: the evaluation takes it as a
// perturbation, and it enters neither beta nor that divisor.
#ifndef OLVAREN_WORKFLOW_REPORT_FILLED_MISSING_H
#define OLVAREN_WORKFLOW_REPORT_FILLED_MISSING_H

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace olvaren::report {

struct FilledMissing {
  std::int64_t cells = 0;
  double weight = 0.0;  // the sum of the records' weights (the cells when unweighted)
  // From the summary statistics file; empty and true without it.
  std::string name;
  bool continuous = true;
};

struct FilledMissingCells {
  bool weighted = false;  // the summary statistics file gives weights
  // Indexed by the column number of the differences files (1 = the identifier).
  std::vector<FilledMissing> by_column;

  // The cells of a column; none when it has none.
  [[nodiscard]] const FilledMissing& of(std::int32_t column) const;
  [[nodiscard]] bool any() const;
};

struct FilledMissingSources {
  std::string pert_diff_file;
  std::string imp_diff_file;
  // Empty when not known: then every record weighs 1 and every record and
  // variable the files hold counts.
  std::string sum_file;
};

// Counts them per variable, reading the files as the evaluation reads them and
// taking a cell as the evaluation does: one in the perturbed-final file and not
// in the true-perturbed file, of an evaluated variable, whose perturbed value
// (there the true value) is below na_bound and whose final value is a valid one. The differences
// files are read once, front to back, and the weights one record at a time. Where the files list a
// cell out of order (the evaluation then reports cells out of step) the cell is not counted, nor
// is a cell of a column beyond kMostReportedColumns. A message when a file cannot be read.
[[nodiscard]] std::optional<std::string> count_filled_missing(const FilledMissingSources& sources,
                                                              double na_bound,
                                                              FilledMissingCells& cells);

// What the cells of one variable do to the measures, in words: ‹4 cells missing in
// the true data were filled by the method; they count as correct values changed
// (beta) and enter the divisor of ..., which they make smaller›. in_divisor: the
// measures of imputed continuous values were computed for the variable.
[[nodiscard]] std::string filled_missing_words(const FilledMissing& filled, bool weighted,
                                               bool in_divisor);

// One line per variable that has such cells, as the command-line tool prints
// them: ‹Var  3 (income): › and the words. imputed: the final data carry imputed
// values (the measures of imputed values were computed).
[[nodiscard]] std::vector<std::string> filled_missing_lines(const FilledMissingCells& cells,
                                                            bool imputed);

}  // namespace olvaren::report

#endif
