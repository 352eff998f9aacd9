#include "python/src/evaluation_steps.h"

#include <algorithm>
#include <filesystem>
#include <functional>
#include <future>
#include <system_error>
#include <vector>

#include "engine/common/c_locale.h"
#include "engine/common/codes.h"
#include "engine/common/requests.h"
#include "engine/common/workers.h"
#include "engine/engine_calls.h"
#include "python/src/perturb_steps.h"
#include "workflow/common/shared_state.h"
#include "workflow/common/step_shares.h"
#include "workflow/comparison/diff_file_name.h"
#include "workflow/evaluation/results_file_name.h"
#include "workflow/perturb/kind_measures.h"
#include "workflow/summary/file_names.h"
#include "workflow/summary/options_file.h"

namespace olvaren::python {
namespace {

class CollectedMessages : public summary::MessageSink {
 public:
  void message(const std::string& text) override {
    messages += (messages.empty() ? "" : "\n") + text;
  }
  std::string messages;
};

std::string bare(const std::string& path) {
  return std::filesystem::path(path).filename().string();
}

Description description_of(const shell::SharedState& state) {
  Description description;
  description.num_obs = state.num_obs;
  description.num_vars = state.num_vars;
  description.delin = state.delin_code;
  description.header = state.header_flag;
  description.na_bound = state.na_bound;
  description.use_weights = state.use_weights;
  description.weights_file = state.weights_file_name;
  description.data_file = state.data_file_name;
  description.sum_file = state.sum_file_name;
  for (std::int32_t v = 0; v < state.num_vars; ++v) {
    const auto index = static_cast<std::size_t>(v);
    description.names.push_back(state.var_names[index]);
    description.types.push_back(state.var_types[index]);
    const auto first =
        state.cat_values.begin() + static_cast<std::ptrdiff_t>(v) * shell::kCategorySlots;
    description.codes.emplace_back(first, first + state.cat_counts[index]);
  }
  return description;
}

// Runs job on a thread of its own, or where it is waited for when no thread
// can be started.
std::future<void> beside(const std::function<void()>& job) {
  try {
    return std::async(std::launch::async, job);
  } catch (const std::system_error&) {
    return std::async(std::launch::deferred, job);
  }
}

// The measures by error kind of the log against the final data, as tidy rows.
std::optional<std::string> kind_rows(const Description& description, const EvaluationInputs& inputs,
                                     std::vector<report::TidyRow>& rows) {
  perturb::DataLayout layout;
  std::vector<perturb::KindMeasure> measures;
  std::optional<std::string> problem = layout_of(description, layout);
  if (!problem) {
    problem = perturb::measure_by_kind(inputs.log_file, inputs.final_file, layout, measures);
  }
  if (problem) return "the measures by error kind: " + *problem;
  rows = report::kind_tidy_rows(measures);
  return std::nullopt;
}

}  // namespace

std::optional<std::string> read_description(const std::string& options_file,
                                            Description& description) {
  shell::SharedState state;
  CollectedMessages messages;
  state.names_hold_path = 1;
  state.options_load_name = options_file;
  summary::StateOptionsView view(state, messages);
  if (!summary::read_options_file(state, view)) {
    return messages.messages.empty() ? "cannot read the options file " + options_file
                                     : messages.messages;
  }
  description = description_of(state);
  return std::nullopt;
}

SummaryRequest summary_outline(const Description& description, const std::string& data_file,
                               const std::string& sum_file) {
  SummaryRequest request;
  request.data_file = data_file.c_str();
  request.sum_file = sum_file.c_str();
  request.num_obs = description.num_obs;
  request.num_vars = description.num_vars;
  request.delin = description.delin;
  request.header = description.header;
  request.use_weights = description.use_weights;
  request.weights_file = description.weights_file.c_str();
  request.na_bound = description.na_bound;
  return request;
}

ErrorPair summarise(const Description& description, const std::string& data_file,
                    const std::string& sum_file) {
  std::size_t slots = 1;
  for (const std::vector<std::int32_t>& codes : description.codes) {
    slots = std::max(slots, codes.size());
  }
  const auto count = static_cast<std::size_t>(description.num_vars);
  std::vector<std::int32_t> cat_counts(count, 0);
  std::vector<std::int32_t> cat_values(count * slots, 0);
  std::vector<char*> names(count, nullptr);
  std::vector<std::string> name_texts(description.names);
  name_texts.resize(count);
  for (std::size_t v = 0; v < count; ++v) {
    names[v] = name_texts[v].data();
    if (v < description.codes.size()) {
      const std::vector<std::int32_t>& codes = description.codes[v];
      cat_counts[v] = static_cast<std::int32_t>(codes.size());
      std::copy(codes.begin(), codes.end(), cat_values.begin() + static_cast<long>(v * slots));
    }
  }
  std::vector<std::int32_t> types(description.types);
  types.resize(count, code(VariableType::kContinuous));
  SummaryRequest request = summary_outline(description, data_file, sum_file);
  request.var_names = names.data();
  request.var_types = types.data();
  request.cat_counts = cat_counts.data();
  request.cat_values = cat_values.data();
  request.max_cats = static_cast<std::int32_t>(slots);
  return call_es_stats(request);
}

ComparisonRequest comparison_request(const ComparisonInputs& inputs) {
  ComparisonRequest request;
  request.base_file = inputs.base_file.c_str();
  request.edits_file = inputs.edits_file.c_str();
  request.diff_file = inputs.diff_file.c_str();
  request.num_records = inputs.num_records;
  request.num_vars = inputs.num_vars;
  request.base_header = request.edits_header = inputs.header;
  request.base_delin = request.edits_delin = inputs.delin;
  request.match_first = inputs.match_first ? 1 : 0;
  return request;
}

ErrorPair compare(const ComparisonInputs& inputs, std::int32_t& differences) {
  return call_df_comp(comparison_request(inputs), differences);
}

EvaluationFiles evaluation_files(const EvaluationInputs& inputs, const std::string& folder) {
  const std::filesystem::path out(folder);
  EvaluationFiles files;
  const std::string sum_name = summary::default_names(bare(inputs.true_file)).sum_file;
  files.sum_file = (out / (sum_name.empty() ? "true_sst.txt" : sum_name)).string();
  files.pert_diff = (out / comparison::diff_file_name_for(bare(inputs.true_file),
                                                          comparison::CompareMode::kTruePerturbed))
                        .string();
  files.imp_diff =
      (out / comparison::diff_file_name_for(bare(inputs.perturbed_file),
                                            comparison::CompareMode::kPerturbedImputed))
          .string();
  files.results = (out / evaluation::results_file_name_for(bare(files.sum_file))).string();
  return files;
}

EvaluationOutcome run_evaluation(const Description& description, const EvaluationInputs& inputs,
                                 const EvaluationFiles& files, const DataWriter& writer) {
  EvaluationOutcome outcome;
  ComparisonInputs true_perturbed{inputs.true_file,    inputs.perturbed_file, files.pert_diff,
                                  description.num_obs, description.num_vars,  description.header,
                                  description.delin,   inputs.match_first};
  ComparisonInputs perturbed_final = true_perturbed;
  perturbed_final.base_file = inputs.perturbed_file;
  perturbed_final.edits_file = inputs.final_file;
  perturbed_final.diff_file = files.imp_diff;
  const auto written = [&](DataFile file) {
    if (writer && !outcome.unwritten) outcome.unwritten = writer(file);
    return !outcome.unwritten;
  };

  // The engines keep no state between calls, so the three run side by side,
  // each from the moment its files are written, on shares of the threads.
  const shell::SideBySideShares shares = shell::side_by_side_shares(engine_threads());
  ErrorPair summarised = kSuccess;
  ErrorPair first = kSuccess;
  ErrorPair second = kSuccess;
  std::future<void> summary_step;
  std::future<void> first_step;
  std::future<void> second_step;
  if (written(DataFile::kTrue)) {
    summary_step = beside([&] {
      const ThreadShare share(shares.summary);
      summarised = summarise(description, inputs.true_file, files.sum_file);
    });
  }
  if (written(DataFile::kPerturbed)) {
    first_step = beside([&] {
      const ThreadShare share(shares.comparison);
      std::int32_t differences = 0;
      first = compare(true_perturbed, differences);
    });
  }
  if (written(DataFile::kFinal)) {
    second_step = beside([&] {
      const ThreadShare share(shares.comparison);
      std::int32_t differences = 0;
      second = compare(perturbed_final, differences);
    });
  }
  if (!inputs.probabilities.empty()) written(DataFile::kProbabilities);
  for (std::future<void>* step : {&summary_step, &first_step, &second_step}) {
    if (step->valid()) step->get();
  }
  if (outcome.unwritten) return outcome;
  if (!summarised.ok()) {
    outcome.failure = summary_failure(
        summarised, summary_outline(description, inputs.true_file, files.sum_file), "");
    return outcome;
  }
  if (!first.ok()) {
    outcome.failure = comparison_failure(first, comparison_request(true_perturbed));
    return outcome;
  }
  if (!second.ok()) {
    outcome.failure = comparison_failure(second, comparison_request(perturbed_final));
    return outcome;
  }

  EvaluationRequest request;
  request.pert_diff_file = files.pert_diff.c_str();
  request.imp_diff_file = files.imp_diff.c_str();
  request.sum_file = files.sum_file.c_str();
  request.results_file = files.results.c_str();
  request.prob_flag = inputs.probabilities.empty() ? 0 : 1;
  request.prob_file = inputs.probabilities.c_str();
  request.id_file = inputs.identifiers.c_str();
  request.prob_delin = inputs.prob_delin;
  request.id_header = inputs.id_header;
  request.imp_flag = inputs.imputations ? 1 : 0;
  request.na_bound = description.na_bound;
  // The filled cells are counted from the evaluation's inputs, beside it.
  std::optional<std::string> uncounted;
  std::future<void> counting = beside([&] {
    const ScopedCLocale c_locale;
    uncounted = report::count_filled_missing({files.pert_diff, files.imp_diff, files.sum_file},
                                             description.na_bound, outcome.filled);
  });
  const ErrorPair evaluated = call_eval_stats(request);
  counting.get();
  if (evaluated.code == code(EvaluationCode::kOutOfStep)) {
    outcome.out_of_step = evaluated.item;
  } else if (!evaluated.ok()) {
    outcome.failure = evaluation_failure(evaluated, request);
    return outcome;
  }
  const ScopedCLocale c_locale;
  outcome.problem = uncounted;
  if (!outcome.problem) outcome.problem = report::read_results(files.results, outcome.table);
  if (!outcome.problem && !inputs.log_file.empty()) {
    outcome.problem = kind_rows(description, inputs, outcome.by_kind);
  }
  return outcome;
}

}  // namespace olvaren::python
