// The steps of olvaren run as a function that prints nothing, for a command that
// evaluates many final files (olvaren study) and keeps each one's outcome.
#ifndef OLVAREN_CLI_RUN_STEPS_H
#define OLVAREN_CLI_RUN_STEPS_H

#include <optional>
#include <string>
#include <vector>

#include "workflow/report/tidy_results.h"

namespace olvaren::cli {

// The files of one evaluation: the three data files, the options file of the
// true data, the perturbation log (may be empty) and the folder of the outputs,
// which exists. The outputs get the names olvaren run gives them.
struct RunFiles {
  std::string true_file;
  std::string perturbed_file;
  std::string final_file;
  std::string options_file;
  std::string log_file;
  std::string out_dir;
};

struct RunOutcome {
  // The message of the step that failed, naming the step; nothing when every
  // step completed.
  std::optional<std::string> failure;
  std::string results_file;
  std::string report_file;
  // The differences files of the true against the perturbed and the perturbed
  // against the final data, and the valid value lower bound they were read with.
  std::string pert_diff_file;
  std::string imp_diff_file;
  double na_bound = 0.0;
  // The tidy rows of the results table, with the measures by error kind.
  std::vector<report::TidyRow> rows;
  // The reader's warnings about the options file.
  std::vector<std::string> warnings;
};

// A step whose file many evaluations share: the summary statistics of the true
// data (one for all the evaluations of those data) or the differences of the
// true and the perturbed data (one for all the final files of a perturbation).
struct SharedStep {
  // The step's message, naming the step; nothing when it completed.
  std::optional<std::string> failure;
  std::string file;                   // the file it wrote, under olvaren run's name
  std::vector<std::string> warnings;  // the summary's: the reader's about the options file
};

// The summary statistics of files.true_file, into files.out_dir.
[[nodiscard]] SharedStep run_summary_step(const RunFiles& files);

// files.true_file against files.perturbed_file, into files.out_dir.
[[nodiscard]] SharedStep run_perturbation_step(const RunFiles& files);

// The steps made once for many evaluations; a step not given is made by the
// evaluation itself.
struct SharedSteps {
  const SharedStep* summary = nullptr;
  const SharedStep* perturbation = nullptr;
};

// The summary, both comparisons, the measures, the measures by error kind, the
// tidy table (tidy_file, CSV or JSON by its name) and the report, as olvaren run
// makes them of plain data files. A shared step's file is put into out_dir under
// its name (a hard link, else a copy) instead of being made again, and a shared
// step that failed fails the evaluation with the message it would have given.
[[nodiscard]] RunOutcome run_evaluation_steps(const RunFiles& files, const std::string& tidy_file,
                                              const SharedSteps& shared = {});

}  // namespace olvaren::cli

#endif
