// The steps of an evaluation over data files, as olvaren run takes them: the
// summary statistics of the true data, true against perturbed, perturbed against
// final (these three side by side, as none needs another's file), the evaluation
// measures beside the count of the cells missing in the true data that the
// method filled.
#ifndef OLVAREN_PYTHON_SRC_EVALUATION_STEPS_H
#define OLVAREN_PYTHON_SRC_EVALUATION_STEPS_H

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/common/requests.h"
#include "python/src/engine_failures.h"
#include "workflow/report/filled_missing.h"
#include "workflow/report/results_reader.h"
#include "workflow/report/tidy_results.h"

namespace olvaren::python {

// A data file as its options file describes it.
struct Description {
  std::int32_t num_obs = 0;
  std::int32_t num_vars = 0;
  std::int32_t delin = 2;  // comma
  std::int32_t header = 1;
  double na_bound = 0.0;
  std::vector<std::string> names;
  std::vector<std::int32_t> types;               // 1 continuous, 2 ordinal, 3 nominal
  std::vector<std::vector<std::int32_t>> codes;  // the categories of each variable
  std::int32_t use_weights = 0;                  // 0 none, k the weights variable k
  std::string weights_file;                      // with use_weights below 0
  std::string data_file;  // the data file and the summary statistics file it names
  std::string sum_file;
};

// The options file read as the summary tool's "load" reads it; a message (the
// reader's own) when it could not be read whole.
[[nodiscard]] std::optional<std::string> read_description(const std::string& options_file,
                                                          Description& description);

struct EvaluationInputs {
  std::string true_file;
  std::string perturbed_file;
  std::string final_file;
  std::string probabilities;  // empty: none
  std::string identifiers;    // the identifier file of the probabilities
  std::int32_t prob_delin = 0;
  std::int32_t id_header = 0;
  bool imputations = true;
  bool match_first = false;
  std::string log_file;  // the perturbation log of the perturbed data; empty: none
};

// The files an evaluation writes, under the names olvaren run gives them.
struct EvaluationFiles {
  std::string sum_file;
  std::string pert_diff;
  std::string imp_diff;
  std::string results;
};

[[nodiscard]] EvaluationFiles evaluation_files(const EvaluationInputs& inputs,
                                               const std::string& folder);

struct EvaluationOutcome {
  std::optional<std::string> unwritten;  // why a data file could not be written
  std::optional<EngineFailure> failure;  // the first step that failed
  std::int32_t out_of_step = 0;          // cells out of step (the results are complete)
  report::ResultsTable table;
  report::FilledMissingCells filled;
  std::optional<std::string> problem;    // a file of the steps that could not be read back
  std::vector<report::TidyRow> by_kind;  // the measures by error kind of the log
};

// The data files of an evaluation, in the order they are written.
enum class DataFile { kTrue, kPerturbed, kFinal, kProbabilities };

// Writes one data file of the evaluation; a message when it cannot.
using DataWriter = std::function<std::optional<std::string>(DataFile)>;

// With a writer, the data files are written one after another (the
// probabilities only when the inputs name them) and each step starts beside
// the writing as soon as the files it reads are there; after a file that
// cannot be written, no further step starts.
[[nodiscard]] EvaluationOutcome run_evaluation(const Description& description,
                                               const EvaluationInputs& inputs,
                                               const EvaluationFiles& files,
                                               const DataWriter& writer = nullptr);

// es_stats over the data file with the description.
[[nodiscard]] ErrorPair summarise(const Description& description, const std::string& data_file,
                                  const std::string& sum_file);

// What summarise asks es_stats but the variables' names, types and categories:
// what the explanation of its failure reads. It points into its arguments.
[[nodiscard]] SummaryRequest summary_outline(const Description& description,
                                             const std::string& data_file,
                                             const std::string& sum_file);

struct ComparisonInputs {
  std::string base_file;
  std::string edits_file;
  std::string diff_file;
  std::int32_t num_records = 0;
  std::int32_t num_vars = 0;
  std::int32_t header = 1;
  std::int32_t delin = 2;
  bool match_first = false;
};

// What compare asks df_comp; it points into inputs.
[[nodiscard]] ComparisonRequest comparison_request(const ComparisonInputs& inputs);

// df_comp; differences receives the number of difference lines.
[[nodiscard]] ErrorPair compare(const ComparisonInputs& inputs, std::int32_t& differences);

}  // namespace olvaren::python

#endif
