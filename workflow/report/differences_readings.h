// The readings of the two differences files that a report makes before it draws:
// each file checked as the evaluation reads it, the true and final value of
// every imputed cell and, unless the caller counted them, the cells missing in
// the true data that the method filled. They read the differences files alone,
// so they run side by side, and may start before the results table is written.
#ifndef OLVAREN_WORKFLOW_REPORT_DIFFERENCES_READINGS_H
#define OLVAREN_WORKFLOW_REPORT_DIFFERENCES_READINGS_H

#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <optional>
#include <string>

#include "engine/common/workers.h"
#include "workflow/report/filled_missing.h"
#include "workflow/report/imputed_pairs.h"

namespace olvaren::report {

class DifferencesReadings {
 public:
  DifferencesReadings() = default;
  // Waits for the readings still running, dropping what they found.
  ~DifferencesReadings() = default;
  DifferencesReadings(const DifferencesReadings&) = delete;
  DifferencesReadings& operator=(const DifferencesReadings&) = delete;

  // Starts the readings beside the caller, when the engines may use more than
  // one thread and both files are regular files (a pipe cannot be read by two
  // readers at once); else finish() reads them one after another. count: also
  // count the filled missing cells, every record weighing 1.
  void start(const std::string& pert_diff_file, const std::string& imp_diff_file, double na_bound,
             bool count);
  [[nodiscard]] bool started() const noexcept { return started_; }

  // The imputed cells and the count, once read; else the first problem in the
  // order of the readings (the true-perturbed file's check, the perturbed-final
  // file's, the imputed cells, the count), as reading them one after another
  // gives it. Throws again what the first reading in that order threw.
  [[nodiscard]] std::optional<std::string> finish(ImputedPairs& pairs, FilledMissingCells& filled);

 private:
  static constexpr std::size_t kReadings = 4;
  void read(std::size_t reading);
  void open_gate();

  // Shut until every reading that runs beside the caller holds its core, so that
  // the workers of the first do not take the cores the others wait for.
  std::mutex gate_mutex_;
  std::condition_variable gate_;
  bool gate_open_ = false;

  std::string pert_diff_file_;
  std::string imp_diff_file_;
  double na_bound_ = 0.0;
  bool count_ = false;
  bool started_ = false;
  bool beside_ = false;
  std::optional<std::string> problems_[kReadings];
  ImputedPairs pairs_;
  FilledMissingCells filled_;
  BackgroundJob jobs_[kReadings];  // last: they end before the fields they fill
};

}  // namespace olvaren::report

#endif
