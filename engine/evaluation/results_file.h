// The results table of the evaluation and the tab-separated file it is written
// to: one column per evaluated variable, one line per measure.
#ifndef OLVAREN_ENGINE_EVALUATION_RESULTS_FILE_H
#define OLVAREN_ENGINE_EVALUATION_RESULTS_FILE_H

#include <cstddef>
#include <cstdint>

#include "engine/common/output_file.h"
#include "engine/common/work_array.h"
#include "engine/evaluation/eval_inputs.h"

namespace olvaren {

// Rows of the table in the order they are written. Rows 0 to 26 are the
// measures per variable; the record-level rows follow.
struct RowLayout {
  std::int32_t count = 0;
  std::int32_t case_row = 0;
  std::int32_t g_row = -1;  // -1 when probabilities are not used
  std::int32_t a_row = 0;
  std::int32_t b_row = 0;
  std::int32_t c_row = 0;
  std::int32_t vals_row = 0;
};

// The layout chosen by the imputations-supplied and probabilities flags.
[[nodiscard]] RowLayout row_layout(bool imputed, bool probabilities);

// The label of row r of the layout, exactly as written (trailing blanks included).
[[nodiscard]] const char* row_label(const RowLayout& layout, std::int32_t row);

class ResultsTable {
 public:
  // Every cell missing (NaN) but those of the last row, which start at 0.
  [[nodiscard]] bool allocate(const RowLayout& layout, std::int32_t num_vars);

  [[nodiscard]] const RowLayout& layout() const { return layout_; }
  [[nodiscard]] std::int32_t columns() const { return columns_; }
  [[nodiscard]] double& at(std::int32_t row, std::int32_t column) {
    return cells_[index(row, column)];
  }
  [[nodiscard]] double at(std::int32_t row, std::int32_t column) const {
    return cells_[index(row, column)];
  }

 private:
  [[nodiscard]] std::size_t index(std::int32_t row, std::int32_t column) const {
    return static_cast<std::size_t>(row) * static_cast<std::size_t>(columns_) +
           static_cast<std::size_t>(column);
  }

  RowLayout layout_;
  std::int32_t columns_ = 0;
  WorkArray<double> cells_;
};

// Writes the heading line and every row of the table; the names of the variables
// head the columns. False when a write failed.
[[nodiscard]] bool write_results(OutputFile& file, const ResultsTable& table,
                                 const SummaryStatistics& summary);

}  // namespace olvaren

#endif
