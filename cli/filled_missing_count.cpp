#include "cli/filled_missing_count.h"

#include <cstdint>
#include <filesystem>
#include <system_error>
#include <utility>

#include "engine/common/c_locale.h"
#include "engine/common/progress.h"

namespace olvaren::cli {
namespace {

bool regular_files(const report::FilledMissingSources& sources) {
  for (const std::string* path :
       {&sources.pert_diff_file, &sources.imp_diff_file, &sources.sum_file}) {
    std::error_code failed;
    if (!std::filesystem::is_regular_file(*path, failed)) return false;
  }
  return true;
}

// Starts the count beside the caller; its reading of the differences files then
// counts in the progress display beside the evaluation's.
bool started_beside(const report::FilledMissingSources& sources, bool beside) {
  if (!beside || !regular_files(sources)) return false;
  for (const std::string* path : {&sources.pert_diff_file, &sources.imp_diff_file}) {
    std::error_code failed;
    const std::uintmax_t bytes = std::filesystem::file_size(*path, failed);
    if (!failed) report_progress_total(bytes);
  }
  return true;
}

}  // namespace

FilledMissingCount::FilledMissingCount(report::FilledMissingSources sources, double na_bound,
                                       bool beside)
    : sources_(std::move(sources)),
      na_bound_(na_bound),
      task_(started_beside(sources_, beside), [this] { count(); }) {}

std::optional<std::string> FilledMissingCount::take(report::FilledMissingCells& cells) {
  task_.wait();
  cells = std::move(cells_);
  return problem_;
}

void FilledMissingCount::count() {
  const ScopedCLocale c_locale;
  problem_ = report::count_filled_missing(sources_, na_bound_, cells_);
}

}  // namespace olvaren::cli
