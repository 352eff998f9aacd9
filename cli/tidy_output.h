// The tidy results of a command, written through a staged output.
#ifndef OLVAREN_CLI_TIDY_OUTPUT_H
#define OLVAREN_CLI_TIDY_OUTPUT_H

#include <optional>
#include <string>
#include <vector>

#include "workflow/report/results_reader.h"
#include "workflow/report/tidy_results.h"

namespace olvaren::cli {

// report::write_tidy with the file written under a temporary name and renamed
// into place; its refusals and messages are the writer's, naming path.
[[nodiscard]] std::optional<std::string> write_tidy_file(
    const report::ResultsTable& table, report::TidyFormat format, const std::string& path,
    const std::vector<std::string>& inputs, const std::vector<perturb::KindMeasure>& by_kind = {});

}  // namespace olvaren::cli

#endif
