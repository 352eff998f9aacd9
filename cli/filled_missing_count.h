// The count of the cells missing in the true data that the method filled, made
// beside the evaluation: it reads only the two differences files and the summary
// statistics file (with the weights file that names), which the evaluation reads
// too, so it can run while eval_stats runs. What it found is taken only where the
// evaluation's outcome asks for it, as when it was counted after.
#ifndef OLVAREN_CLI_FILLED_MISSING_COUNT_H
#define OLVAREN_CLI_FILLED_MISSING_COUNT_H

#include <optional>
#include <string>

#include "cli/side_task.h"
#include "workflow/report/filled_missing.h"

namespace olvaren::cli {

class FilledMissingCount {
 public:
  // Starts counting beside the caller when beside is true and each of the three
  // files is a regular file (a pipe cannot be read by two readers at once);
  // else take() counts.
  FilledMissingCount(report::FilledMissingSources sources, double na_bound, bool beside);
  FilledMissingCount(const FilledMissingCount&) = delete;
  FilledMissingCount& operator=(const FilledMissingCount&) = delete;
  ~FilledMissingCount() = default;

  // The cells, once counted; why they could not be counted. Throws what the count threw.
  [[nodiscard]] std::optional<std::string> take(report::FilledMissingCells& cells);

 private:
  void count();

  report::FilledMissingSources sources_;
  double na_bound_;
  report::FilledMissingCells cells_;
  std::optional<std::string> problem_;
  SideTask task_;  // last: it ends before the fields it fills
};

}  // namespace olvaren::cli

#endif
