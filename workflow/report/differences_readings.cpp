#include "workflow/report/differences_readings.h"

#include <filesystem>
#include <system_error>
#include <utility>

#include "workflow/report/differences_check.h"

namespace olvaren::report {
namespace {

enum Reading : std::size_t { kCheckPerturbed, kCheckImputed, kImputedCells, kFilledMissing };

bool regular_file(const std::string& path) {
  std::error_code failed;
  return std::filesystem::is_regular_file(path, failed);
}

}  // namespace

void DifferencesReadings::start(const std::string& pert_diff_file, const std::string& imp_diff_file,
                                double na_bound, bool count) {
  pert_diff_file_ = pert_diff_file;
  imp_diff_file_ = imp_diff_file;
  na_bound_ = na_bound;
  count_ = count;
  started_ = true;
  beside_ = engine_threads() > 1 && regular_file(pert_diff_file) && regular_file(imp_diff_file);
  if (!beside_) return;
  struct GateOpener {
    DifferencesReadings& readings;
    ~GateOpener() { readings.open_gate(); }
  } opener{*this};
  for (std::size_t reading = 0; reading < kReadings; ++reading) {
    if (reading == kFilledMissing && !count_) continue;
    jobs_[reading].start([this, reading] {
      {
        std::unique_lock<std::mutex> lock(gate_mutex_);
        gate_.wait(lock, [this] { return gate_open_; });
      }
      read(reading);
    });
  }
}

void DifferencesReadings::open_gate() {
  {
    const std::lock_guard<std::mutex> lock(gate_mutex_);
    gate_open_ = true;
  }
  gate_.notify_all();
}

std::optional<std::string> DifferencesReadings::finish(ImputedPairs& pairs,
                                                       FilledMissingCells& filled) {
  for (std::size_t reading = 0; reading < kReadings; ++reading) {
    if (reading == kFilledMissing && !count_) continue;
    if (beside_) {
      jobs_[reading].wait();
    } else {
      read(reading);
    }
    if (problems_[reading]) return problems_[reading];
  }
  pairs = std::move(pairs_);
  filled = std::move(filled_);
  return std::nullopt;
}

void DifferencesReadings::read(std::size_t reading) {
  std::optional<std::string>& problem = problems_[reading];
  switch (reading) {
    case kCheckPerturbed:
      problem = check_differences_file(pert_diff_file_, DifferencesKind::kPerturbed);
      break;
    case kCheckImputed:
      problem = check_differences_file(imp_diff_file_, DifferencesKind::kImputed);
      break;
    case kImputedCells:
      problem = read_imputed_pairs(pert_diff_file_, imp_diff_file_, na_bound_, pairs_);
      break;
    default:
      problem = count_filled_missing({pert_diff_file_, imp_diff_file_, ""}, na_bound_, filled_);
      break;
  }
}

}  // namespace olvaren::report
