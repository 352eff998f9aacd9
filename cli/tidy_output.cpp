#include "cli/tidy_output.h"

#include <cerrno>
#include <cstring>

#include "cli/staged_output.h"
#include "workflow/common/output_guard.h"

namespace olvaren::cli {

std::optional<std::string> write_tidy_file(const report::ResultsTable& table,
                                           report::TidyFormat format, const std::string& path,
                                           const std::vector<std::string>& inputs,
                                           const std::vector<perturb::KindMeasure>& by_kind) {
  // A file that holds something else is the writer's to refuse under its own name.
  if (shell::holds_other_than(path, report::tidy_heading(format))) {
    return report::write_tidy(table, format, path, inputs, by_kind);
  }
  StagedOutput output(path, inputs);
  std::optional<std::string> problem =
      report::write_tidy(table, format, output.path(), inputs, by_kind);
  if (!output.publish() && !problem) {
    problem = "cannot write the tidy results " + path + ": " + std::strerror(errno);
  }
  if (problem) return output.final_named(*problem);
  return std::nullopt;
}

}  // namespace olvaren::cli
