// olvaren run: a whole evaluation in one command, in the order of the tools:
// summary statistics of the true data, true against perturbed, perturbed
// against final, the evaluation measures, and the report.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "cli/command_arguments.h"
#include "cli/commands.h"
#include "cli/evaluation_inputs.h"
#include "cli/failure_output.h"
#include "cli/filled_missing_count.h"
#include "cli/progress_display.h"
#include "cli/run_steps.h"
#include "cli/side_task.h"
#include "cli/staged_output.h"
#include "cli/statistical_inputs.h"
#include "cli/tidy_output.h"
#include "engine/common/c_locale.h"
#include "engine/common/codes.h"
#include "engine/common/records.h"
#include "engine/common/requests.h"
#include "engine/common/workers.h"
#include "engine/engine_calls.h"
#include "engine/in_process_engines.h"
#include "workflow/common/output_guard.h"
#include "workflow/common/shared_state.h"
#include "workflow/common/step_shares.h"
#include "workflow/comparison/compare_messages.h"
#include "workflow/comparison/diff_file_name.h"
#include "workflow/evaluation/eval_messages.h"
#include "workflow/evaluation/results_file_name.h"
#include "workflow/failure/compare_facts.h"
#include "workflow/failure/eval_facts.h"
#include "workflow/failure/summary_facts.h"
#include "workflow/perturb/kind_measures.h"
#include "workflow/perturb/state_layout.h"
#include "workflow/report/differences_readings.h"
#include "workflow/report/filled_missing.h"
#include "workflow/report/html_report.h"
#include "workflow/report/results_reader.h"
#include "workflow/report/tidy_results.h"
#include "workflow/shape/column_names.h"
#include "workflow/shape/data_shape.h"
#include "workflow/summary/file_names.h"
#include "workflow/summary/options_file.h"
#include "workflow/summary/summary_calculation.h"

namespace olvaren::cli {
namespace {

constexpr int kUsageError = 2;
constexpr int kStepFailed = 1;
constexpr int kSteps = 5;

void print_run_usage(std::FILE* out) {
  std::fprintf(
      out,
      "usage: olvaren run TRUE PERTURBED FINAL [options]\n"
      "\n"
      "Runs a whole evaluation of an editing and imputation method from the true,\n"
      "the perturbed and the final data files, described by the options file of the\n"
      "true data (numbers of records and variables, delineator, header line, valid\n"
      "value lower bound, weights, each variable's name, type and categories):\n"
      "  1. the summary statistics of TRUE           (TRUE's base name + _sst.txt)\n"
      "  2. TRUE against PERTURBED                   (TRUE's base name + _pert_res.txt)\n"
      "  3. PERTURBED against FINAL                  (PERTURBED's base name + _imp_res.txt)\n"
      "  4. the evaluation measures                  (the summary's base name + _res.xls)\n"
      "  5. the report of the evaluation             (the results' base name + _report.html)\n"
      "Every file goes into the output folder under the name the tool would give it.\n"
      "No file is written over one of the inputs. SPSS (.sav, .zsav), Stata (.dta)\n"
      "and SAS (.sas7bdat, .xpt) files, and files separated by semicolons with\n"
      "decimal commas, are read through their conversion (see 'olvaren convert');\n"
      "the options file of an SPSS, Stata or SAS TRUE is then its conversion's,\n"
      "unless --options is given, and such files must agree in their variables\n"
      "(names, types and the codes of their value labels).\n"
      "\n"
      "options:\n"
      "  --options FILE        the options file of TRUE (default: TRUE's base name\n"
      "                        followed by _ss_opt.txt, beside it; see 'olvaren describe')\n"
      "  --out DIR             the output folder (default: the current folder)\n"
      "  --probabilities FILE  the method's probabilities that each value is in error\n"
      "  --prob-delin D        its delineator: blank (default), tab or comma\n"
      "  --ids FILE            the identifier file of the probabilities (default TRUE,\n"
      "                        with TRUE's header line)\n"
      "  --no-imputations      the final data carry no imputed values\n"
      "  --match-first         column 1 is a record key that must agree in the files\n"
      "  --ignore-names        compare files whose header lines name the columns\n"
      "                        differently (by default refused, as a file whose lines\n"
      "                        contradict the options file's delineator or header is)\n"
      "  --tidy FILE           also write the results as tidy rows, one per variable\n"
      "                        and measure (JSON when FILE ends in .json, CSV\n"
      "                        otherwise; FILE as given, not in --out; see\n"
      "                        'olvaren results --help')\n"
      "  --log LOG             the perturbation log of PERTURBED (see 'olvaren\n"
      "                        perturb'): the measures by error kind are added to the\n"
      "                        tidy rows and the report\n"
      "  --threads N           the threads each step may use (default: all cores);\n"
      "                        with more than 1 the summary and both comparisons\n"
      "                        run at the same time and share them\n"
      "  --quiet               no progress bar on a terminal\n"
      "  --help                show this text\n"
      "\n"
      "Exit status: 0 when every step completed, 1 when a step failed (its tool's\n"
      "message says why), 2 for a bad command line.\n");
}

int usage_error(const std::string& message) {
  std::fprintf(stderr, "olvaren run: %s\n(see 'olvaren run --help')\n", message.c_str());
  return kUsageError;
}

struct RunArguments {
  std::string true_file;
  std::string perturbed_file;
  std::string final_file;
  std::string options_file;
  std::string out_dir = ".";
  std::string probabilities;
  std::string identifiers;
  std::string tidy;
  std::string log;
  std::int32_t prob_delin = kBlank;
  bool imputations = true;
  bool match_first = false;
  bool ignore_names = false;
  bool quiet = false;
  std::optional<unsigned> threads;
};

// The field of an option that names a file or folder; null for any other option.
std::string* named_option(std::string_view option, RunArguments& arguments) {
  if (option == "--options") return &arguments.options_file;
  if (option == "--out") return &arguments.out_dir;
  if (option == "--probabilities") return &arguments.probabilities;
  if (option == "--ids") return &arguments.identifiers;
  if (option == "--tidy") return &arguments.tidy;
  if (option == "--log") return &arguments.log;
  return nullptr;
}

std::optional<std::string> parse_arguments(int argc, char** argv, RunArguments& arguments) {
  std::vector<std::string> positional;
  for (int i = 0; i < argc; ++i) {
    const std::string_view option = argv[i];
    const auto value = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
    if (option.size() < 2 || option.substr(0, 2) != "--") {
      positional.emplace_back(option);
    } else if (option == "--no-imputations") {
      arguments.imputations = false;
    } else if (option == "--match-first") {
      arguments.match_first = true;
    } else if (option == "--ignore-names") {
      arguments.ignore_names = true;
    } else if (option == "--quiet") {
      arguments.quiet = true;
    } else if (option == "--threads") {
      const char* text = value();
      arguments.threads = thread_count(text == nullptr ? "" : text);
      if (!arguments.threads) return "--threads must be a whole number from 1 to 1024";
    } else if (std::string* field = named_option(option, arguments)) {
      const char* text = value();
      if (text == nullptr || *text == '\0') return std::string(option) + " needs a name";
      *field = text;
    } else if (option == "--prob-delin") {
      const char* text = value();
      const std::optional<std::int32_t> code = delineator_code(text == nullptr ? "" : text);
      if (!code) return "--prob-delin must be blank, tab or comma";
      arguments.prob_delin = *code;
    } else {
      return "unknown option '" + std::string(option) + "'";
    }
  }
  if (positional.size() != 3) return "TRUE, PERTURBED and FINAL data files are needed";
  arguments.true_file = positional[0];
  arguments.perturbed_file = positional[1];
  arguments.final_file = positional[2];
  if (!arguments.identifiers.empty() && arguments.probabilities.empty()) {
    return "--ids goes with --probabilities";
  }
  return std::nullopt;
}

std::string bare(const std::string& path) {
  return std::filesystem::path(path).filename().string();
}

// The summary tool's messages go to the terminal; a run keeps them to print.
class CollectedMessages : public summary::MessageSink {
 public:
  void message(const std::string& text) override { messages.push_back(text); }
  std::vector<std::string> messages;
};

// What a step did: the line that ends it, or its tool's message when it failed.
struct StepOutcome {
  bool ok = true;
  std::string text;
};

double seconds_since(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The line that starts a step, with the progress bar out of its way.
void print_step_start(ProgressDisplay& progress, int number, const std::string& title) {
  const std::unique_lock<std::mutex> paused = progress.pause();
  std::printf("[%d/%d] %s\n", number, kSteps, title.c_str());
  std::fflush(stdout);
}

// The warnings of a step that succeeded and the line that ends it; false when
// it failed.
bool print_step_end(ProgressDisplay& progress, int number, const StepOutcome& outcome,
                    double seconds, const std::vector<std::string>& warnings = {}) {
  const std::unique_lock<std::mutex> paused = progress.pause();
  if (outcome.ok) {
    for (const std::string& warning : warnings) print_notice(warning);
  }
  if (!outcome.ok) {
    print_notice(outcome.text);
    std::printf("[%d/%d] failed after %.2f s\n", number, kSteps, seconds);
    std::fflush(stdout);
    return false;
  }
  std::printf("[%d/%d] done in %.2f s: %s\n", number, kSteps, seconds, outcome.text.c_str());
  std::fflush(stdout);
  return true;
}

// Runs one step in its turn between its start and end lines, timed.
bool run_step(ProgressDisplay& progress, int number, const std::string& title,
              const std::function<StepOutcome()>& step) {
  print_step_start(progress, number, title);
  const auto start = std::chrono::steady_clock::now();
  const StepOutcome outcome = step();
  return print_step_end(progress, number, outcome, seconds_since(start));
}

std::string joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += (text.empty() ? "" : "\n") + line;
  return text;
}

bool help_asked(int argc, char** argv) {
  for (int i = 0; i < argc; ++i) {
    if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) return true;
  }
  return false;
}

// The options file beside TRUE and TRUE as the identifier file, unless given.
void take_default_inputs(RunArguments& arguments) {
  const std::filesystem::path true_path(arguments.true_file);
  if (arguments.options_file.empty()) {
    arguments.options_file =
        (true_path.parent_path() / summary::default_names(bare(arguments.true_file)).options_file)
            .string();
  }
  if (!arguments.probabilities.empty() && arguments.identifiers.empty()) {
    arguments.identifiers = arguments.true_file;
  }
}

// The files a run writes, in the order of its steps.
struct RunOutputs {
  std::string sum_file;
  std::string pert_diff;
  std::string imp_diff;
  std::string results;
  std::string report_file;
};

// Every output under the name its tool gives it, in the output folder.
RunOutputs output_names(const RunArguments& arguments) {
  const std::filesystem::path out(arguments.out_dir);
  RunOutputs names;
  const std::string sum_name = summary::default_names(bare(arguments.true_file)).sum_file;
  names.sum_file = (out / (sum_name.empty() ? "true_sst.txt" : sum_name)).string();
  names.pert_diff = (out / comparison::diff_file_name_for(bare(arguments.true_file),
                                                          comparison::CompareMode::kTruePerturbed))
                        .string();
  names.imp_diff =
      (out / comparison::diff_file_name_for(bare(arguments.perturbed_file),
                                            comparison::CompareMode::kPerturbedImputed))
          .string();
  names.results = (out / evaluation::results_file_name_for(bare(names.sum_file))).string();
  names.report_file = report::default_report_name(names.results);
  return names;
}

// False, after saying why, when an output would be written over an input or the
// output folder cannot be made.
bool outputs_can_be_written(const RunArguments& arguments, const RunOutputs& names) {
  const std::vector<std::string> inputs = {
      arguments.true_file,    arguments.perturbed_file, arguments.final_file,
      arguments.options_file, arguments.probabilities,  arguments.identifiers,
      arguments.log};
  const std::vector<std::string> outputs = {names.sum_file, names.pert_diff,   names.imp_diff,
                                            names.results,  names.report_file, arguments.tidy};
  for (const std::string& output : outputs) {
    if (const std::optional<std::size_t> input = shell::input_named_by(output, inputs)) {
      std::fprintf(stderr, "Error: %s would be written over the input %s; choose another --out\n",
                   output.c_str(), inputs[*input].c_str());
      return false;
    }
  }
  std::error_code made;
  std::filesystem::create_directories(std::filesystem::path(arguments.out_dir), made);
  if (made) {
    std::fprintf(stderr, "Error: cannot create the output folder %s: %s\n",
                 arguments.out_dir.c_str(), made.message().c_str());
    return false;
  }
  return true;
}

// Removes what an earlier run left under this run's names, so that a run that
// stops part way never leaves an earlier results table or report beside new
// summary and differences files. A tidy file goes only when it holds tidy results.
void remove_earlier_outputs(const RunArguments& arguments, const RunOutputs& names) {
  std::vector<std::string> earlier = {names.sum_file, names.pert_diff, names.imp_diff,
                                      names.results, names.report_file};
  if (!arguments.tidy.empty() &&
      !shell::holds_other_than(arguments.tidy,
                               report::tidy_heading(report::tidy_format_for(arguments.tidy)))) {
    earlier.push_back(arguments.tidy);
  }
  for (const std::string& name : earlier) {
    std::error_code failed;
    if (std::filesystem::is_regular_file(std::filesystem::symlink_status(name, failed))) {
      std::filesystem::remove(name, failed);
    }
  }
}

// Why a data file does not fit the options file of TRUE (a delineator under which
// each line is one field, a first line of names without a header line); empty
// when it does or cannot be read (its tool's message then says so).
std::optional<std::string> shape_refused(const RunArguments& arguments,
                                         const shell::SharedState& state, const std::string& path,
                                         shape::DataShape& shape) {
  shape::ShapeChoices choices;
  choices.delin = state.delin_code;
  choices.header = state.header_flag == 1;
  if (shape::read_data_shape(path, choices, shape)) return std::nullopt;
  const std::optional<shape::Contradiction> found = shape::given_shape_contradiction(path, shape);
  if (!found) return std::nullopt;
  return "Error: " + found->text + "; correct the " +
         (found->kind == shape::Contradiction::Kind::kOneFieldPerLine
              ? std::string("delineator (") + shape::delineator_word(found->better_delin) + ")"
              : std::string("header line")) +
         " in the options file " + arguments.options_file + " (see 'olvaren describe')";
}

// Why two data files may not be compared: one does not fit the options file, or
// their header lines name the columns differently.
std::optional<std::string> files_refused(const RunArguments& arguments,
                                         const shell::SharedState& state, const std::string& base,
                                         const std::string& edits) {
  shape::DataShape shapes[2];
  if (auto problem = shape_refused(arguments, state, base, shapes[0])) return problem;
  if (auto problem = shape_refused(arguments, state, edits, shapes[1])) return problem;
  const bool both_read = !shapes[0].sample.empty() && !shapes[1].sample.empty();
  if (!both_read || state.header_flag != 1 || arguments.ignore_names) return std::nullopt;
  if (const std::optional<std::string> names = shape::names_disagree(
          {base, shapes[0].first_fields}, {edits, shapes[1].first_fields}, state.num_vars)) {
    return "Error: " + *names +
           "; put the columns in the same order, or give --ignore-names if they are the same "
           "variables under other names";
  }
  return std::nullopt;
}

// Step 1 up to the calculation: the options file into the shared state, and the
// checks of TRUE against it; the outcome of the step when one of them fails.
std::optional<StepOutcome> load_options(const RunArguments& arguments, const std::string& sum_file,
                                        shell::SharedState& state, CollectedMessages& messages) {
  state.names_hold_path = 1;
  state.options_load_name = arguments.options_file;
  summary::StateOptionsView view(state, messages);
  if (!summary::read_options_file(state, view)) {
    return StepOutcome{false, joined(messages.messages)};
  }
  state.data_file_name = arguments.true_file;
  state.sum_file_name = sum_file;
  shape::DataShape truth;
  if (std::optional<std::string> refused =
          shape_refused(arguments, state, arguments.true_file, truth)) {
    return StepOutcome{false, *refused};
  }
  if (!summary::check_calculation(state, messages))
    return StepOutcome{false, joined(messages.messages)};
  return std::nullopt;
}

// The rest of step 1: the summary statistics of TRUE.
StepOutcome summarise(const RunArguments& arguments, const std::string& sum_file,
                      const shell::SharedState& state, CollectedMessages& messages) {
  summary::CalculationFiles files = summary::calculation_files(state);
  StagedOutput sum_output(
      files.sum_file,
      {files.data_file, state.use_weights < 0 ? files.weights_file : "", arguments.options_file});
  files.sum_file = sum_output.path();
  InProcessEngines engines;
  std::optional<summary::SummaryErrorPair> err = summary::run_es_stats(state, files, engines);
  if (!sum_output.publish()) err = summary::SummaryErrorPair{code(SummaryCode::kSummaryFile), 1};
  if (!err || (*err)[0] != 0) {
    const summary::SummaryErrorPair pair =
        err.value_or(summary::SummaryErrorPair{code(SummaryCode::kNoMemory), 0});
    messages.messages.push_back(
        with_explanation(summary::calculation_message(pair),
                         summary::summary_explanation(
                             pair[0], pair[1],
                             failure::summary_facts(state, summary::calculation_files(state),
                                                    arguments.options_file))));
    return StepOutcome{false, joined(messages.messages)};
  }
  return StepOutcome{true, "wrote " + sum_file + " from " + arguments.options_file};
}

// Steps 2 and 3: one data file against the next, described as TRUE is. A
// comparison runs beside the other steps; its differences file stays under its
// temporary name until the steps before it have succeeded, so that a run that
// stops leaves no file of a later step.
struct Comparison {
  Comparison(std::string base_file, std::string edits_file, std::string diff_file)
      : base(std::move(base_file)),
        edits(std::move(edits_file)),
        diff(std::move(diff_file)),
        output(diff, {base, edits}) {}
  std::string base;
  std::string edits;
  std::string diff;
  StagedOutput output;
  std::optional<std::string> refused;
  ErrorPair outcome;
  std::int32_t num_edits = 0;
  double seconds = 0;
};

ComparisonRequest comparison_request(const RunArguments& arguments, const shell::SharedState& state,
                                     const Comparison& comparison) {
  ComparisonRequest request;
  request.base_file = comparison.base.c_str();
  request.edits_file = comparison.edits.c_str();
  request.diff_file = comparison.diff.c_str();
  request.num_records = state.num_obs;
  request.num_vars = state.num_vars;
  request.base_header = request.edits_header = state.header_flag;
  request.base_delin = request.edits_delin = state.delin_code;
  request.match_first = arguments.match_first ? 1 : 0;
  return request;
}

// The comparison, its differences file under the temporary name.
void compare(const RunArguments& arguments, const shell::SharedState& state,
             Comparison& comparison) {
  const auto start = std::chrono::steady_clock::now();
  comparison.refused = files_refused(arguments, state, comparison.base, comparison.edits);
  if (!comparison.refused) {
    ComparisonRequest request = comparison_request(arguments, state, comparison);
    request.diff_file = comparison.output.path().c_str();
    comparison.outcome = call_df_comp(request, comparison.num_edits);
  }
  comparison.seconds = seconds_since(start);
}

// The differences file under its name, and the step's outcome.
StepOutcome publish_comparison(const RunArguments& arguments, const shell::SharedState& state,
                               Comparison& comparison) {
  if (comparison.refused) return StepOutcome{false, *comparison.refused};
  ErrorPair outcome = comparison.outcome;
  if (!comparison.output.publish()) outcome = ErrorPair{code(ComparisonCode::kDiffFile), 0};
  if (!outcome.ok()) {
    const ComparisonRequest request = comparison_request(arguments, state, comparison);
    return StepOutcome{
        false, with_explanation(
                   comparison::compare_error_message(outcome.code, outcome.item, comparison.diff),
                   failure::compare_failure_explanation(request, outcome.code, outcome.item))};
  }
  const std::int32_t num_edits = comparison.num_edits;
  return StepOutcome{true, "wrote " + comparison.diff + " (" + std::to_string(num_edits) +
                               (num_edits == 1 ? " difference)" : " differences)")};
}

// Step 4: the evaluation measures, and the count of the cells missing in the true
// data that the method filled (not_counted says why it could not be made).
StepOutcome evaluate(const RunArguments& arguments, const RunOutputs& names,
                     const shell::SharedState& state, report::FilledMissingCells& filled,
                     std::optional<std::string>& not_counted) {
  const std::string& pert_diff = names.pert_diff;
  const std::string& imp_diff = names.imp_diff;
  const std::string& sum_file = names.sum_file;
  const std::string& results = names.results;
  EvaluationRequest request;
  request.pert_diff_file = pert_diff.c_str();
  request.imp_diff_file = imp_diff.c_str();
  request.sum_file = sum_file.c_str();
  request.results_file = results.c_str();
  request.prob_flag = arguments.probabilities.empty() ? 0 : 1;
  request.prob_file = arguments.probabilities.c_str();
  request.id_file = arguments.identifiers.c_str();
  request.prob_delin = arguments.prob_delin;
  request.id_header = arguments.identifiers == arguments.true_file ? state.header_flag : 0;
  request.imp_flag = arguments.imputations ? 1 : 0;
  request.na_bound = state.na_bound;
  StagedOutput results_output(results, evaluation_inputs(request));
  request.results_file = results_output.path().c_str();
  FilledMissingCount count({pert_diff, imp_diff, sum_file}, state.na_bound, engine_threads() > 1);
  ErrorPair outcome = call_eval_stats(request);
  if (!results_output.publish()) outcome = ErrorPair{code(EvaluationCode::kResultsFile), 0};
  request.results_file = results.c_str();
  if (outcome.code == 0 || outcome.code == code(EvaluationCode::kOutOfStep)) {
    not_counted = count.take(filled);
  }
  if (outcome.code == code(EvaluationCode::kOutOfStep)) {
    return StepOutcome{true, "wrote " + results + "; " + std::to_string(outcome.item) +
                                 (outcome.item == 1 ? " cell was" : " cells were") +
                                 " out of step with the differences files"};
  }
  if (outcome.code >= 1) {
    return StepOutcome{false, with_explanation(evaluation::eval_message(outcome.code, outcome.item),
                                               failure::eval_failure_explanation(
                                                   request, outcome.code, outcome.item))};
  }
  return StepOutcome{true, "wrote " + results};
}

// The cells missing in the true data that the method filled, which the measures
// count as correct values changed; false, after saying why, when they could not
// be counted.
bool print_filled_missing(const RunArguments& arguments, const report::FilledMissingCells& filled,
                          const std::optional<std::string>& not_counted) {
  if (not_counted) {
    std::fprintf(stderr, "Error: the cells missing in the true data could not be counted: %s\n",
                 not_counted->c_str());
    return false;
  }
  for (const std::string& line : report::filled_missing_lines(filled, arguments.imputations)) {
    std::printf("%s\n", line.c_str());
  }
  return true;
}

// The results table read back and written as tidy rows, when --tidy asks for them.
bool write_tidy_results(const RunArguments& arguments, const RunOutputs& names,
                        const std::vector<perturb::KindMeasure>& by_kind) {
  if (arguments.tidy.empty()) return true;
  report::ResultsTable table;
  std::optional<std::string> problem = report::read_results(names.results, table);
  if (!problem) {
    problem = write_tidy_file(
        table, report::tidy_format_for(arguments.tidy), arguments.tidy,
        {arguments.true_file, arguments.perturbed_file, arguments.final_file,
         arguments.options_file, arguments.probabilities, arguments.identifiers, names.sum_file,
         names.pert_diff, names.imp_diff, names.results, names.report_file, arguments.log},
        by_kind);
  }
  if (problem) {
    std::fprintf(stderr, "Error: %s\n", problem->c_str());
    return false;
  }
  std::printf("Tidy results written to %s\n", arguments.tidy.c_str());
  return true;
}

// Step 5: the report of the evaluation; readings: those of the differences
// files, started beside the evaluation, or null.
StepOutcome write_run_report(const RunOutputs& names, const report::FilledMissingCells& filled,
                             const shell::SharedState& state,
                             const std::vector<perturb::KindMeasure>& by_kind,
                             report::DifferencesReadings* readings = nullptr) {
  StagedOutput page(names.report_file, {names.results, names.pert_diff, names.imp_diff});
  std::optional<std::string> problem =
      report::write_report({names.results, names.pert_diff, names.imp_diff}, filled, state.na_bound,
                           page.path(), by_kind, readings);
  if (!page.publish() && !problem) {
    problem = "cannot create the report " + names.report_file + ": " + std::strerror(errno);
  }
  if (problem) return StepOutcome{false, "Error: " + page.final_named(*problem)};
  return StepOutcome{true, "wrote " + names.report_file};
}

// The arguments as the engines take them: each data file that they cannot read
// as it is replaced by its conversion (and TRUE's options file by the
// conversion's, unless given); false, after saying why, when a file cannot be
// converted or the converted files disagree in their variables.
bool take_converted_inputs(const RunArguments& arguments, bool options_given,
                           StatisticalInputs& inputs, RunArguments& engine) {
  engine = arguments;
  for (std::string* data : {&engine.true_file, &engine.perturbed_file, &engine.final_file}) {
    const ConvertedInput* converted = nullptr;
    if (auto problem = inputs.take(*data, true, converted)) {
      std::fprintf(stderr, "Error: %s\n", problem->c_str());
      return false;
    }
    if (converted == nullptr) continue;
    if (data == &engine.true_file && !options_given && !converted->options_file.empty()) {
      engine.options_file = converted->options_file;
    }
    *data = converted->data_file;
  }
  engine.identifiers = inputs.engine_file(arguments.identifiers);
  if (auto problem = inputs.variables_disagree()) {
    std::fprintf(stderr, "Error: %s; an evaluation needs the same variables in its three files\n",
                 problem->c_str());
    return false;
  }
  return true;
}

// The outcome of a step with the user's file names.
StepOutcome user_named(const StatisticalInputs& inputs, StepOutcome outcome) {
  outcome.text = inputs.user_named(outcome.text);
  return outcome;
}

}  // namespace

int run_run(int argc, char** argv) {
  if (help_asked(argc, argv)) {
    print_run_usage(stdout);
    return 0;
  }
  RunArguments arguments;
  if (const std::optional<std::string> problem = parse_arguments(argc, argv, arguments)) {
    return usage_error(*problem);
  }
  const bool options_given = !arguments.options_file.empty();
  take_default_inputs(arguments);
  for (const std::string* data :
       {&arguments.true_file, &arguments.perturbed_file, &arguments.final_file}) {
    if (const std::optional<std::string> problem = not_readable_twice(*data, "each data file")) {
      std::fprintf(stderr, "Error: %s\n", problem->c_str());
      return kStepFailed;
    }
  }
  const RunOutputs names = output_names(arguments);
  if (!outputs_can_be_written(arguments, names)) return kStepFailed;
  remove_earlier_outputs(arguments, names);
  StatisticalInputs inputs;
  RunArguments engine;
  if (!take_converted_inputs(arguments, options_given, inputs, engine)) return kStepFailed;

  if (arguments.threads) set_engine_threads(*arguments.threads);
  // One thread runs the steps one after another.
  const bool side_by_side = engine_threads() > 1;
  ProgressDisplay progress(arguments.quiet);

  shell::SharedState state;
  CollectedMessages summary_messages;
  print_step_start(progress, 1, "summary statistics of " + arguments.true_file);
  const auto summary_start = std::chrono::steady_clock::now();
  if (const std::optional<StepOutcome> refused =
          load_options(engine, names.sum_file, state, summary_messages)) {
    print_step_end(progress, 1, user_named(inputs, *refused), seconds_since(summary_start));
    return kStepFailed;
  }
  // The comparisons run while the summary is calculated, but report in their
  // turn. One whose differences file cannot wait under a temporary name runs
  // in its turn, as it would alone.
  Comparison perturbation(engine.true_file, engine.perturbed_file, names.pert_diff);
  Comparison imputation(engine.perturbed_file, engine.final_file, names.imp_diff);
  const shell::SideBySideShares shares = shell::side_by_side_shares(engine_threads());
  SideTask perturbation_task(
      side_by_side && perturbation.output.staged(), [&] { compare(engine, state, perturbation); },
      shares.comparison);
  SideTask imputation_task(
      side_by_side && imputation.output.staged(), [&] { compare(engine, state, imputation); },
      shares.comparison);
  StepOutcome summary;
  {
    const ThreadShare summary_share(
        perturbation_task.beside() || imputation_task.beside() ? shares.summary : 0);
    summary = user_named(inputs, summarise(engine, names.sum_file, state, summary_messages));
  }
  for (std::string& message : summary_messages.messages) message = inputs.user_named(message);
  // Warnings of the reader and the checks that did not stop the calculation.
  if (!print_step_end(progress, 1, summary, seconds_since(summary_start),
                      summary_messages.messages)) {
    return kStepFailed;
  }

  print_step_start(progress, 2, arguments.true_file + " against " + arguments.perturbed_file);
  perturbation_task.wait();
  if (!print_step_end(progress, 2,
                      user_named(inputs, publish_comparison(engine, state, perturbation)),
                      perturbation.seconds)) {
    return kStepFailed;
  }
  print_step_start(progress, 3, arguments.perturbed_file + " against " + arguments.final_file);
  imputation_task.wait();
  if (!print_step_end(progress, 3,
                      user_named(inputs, publish_comparison(engine, state, imputation)),
                      imputation.seconds)) {
    return kStepFailed;
  }
  // The report's readings of the differences files go on while the evaluation runs.
  report::DifferencesReadings readings;
  if (side_by_side) readings.start(names.pert_diff, names.imp_diff, state.na_bound, false);
  report::FilledMissingCells filled;
  std::optional<std::string> not_counted;
  if (!run_step(progress, 4, "evaluation measures", [&] {
        return user_named(inputs, evaluate(engine, names, state, filled, not_counted));
      })) {
    return kStepFailed;
  }
  std::vector<perturb::KindMeasure> by_kind;
  {
    const std::unique_lock<std::mutex> paused = progress.pause();
    if (!print_filled_missing(arguments, filled, not_counted)) return kStepFailed;
    if (!arguments.log.empty()) {
      if (const std::optional<std::string> problem = perturb::measure_by_kind(
              arguments.log, engine.final_file, perturb::layout_of(state), by_kind)) {
        std::fprintf(stderr, "Error: the measures by error kind: %s\n",
                     inputs.user_named(*problem).c_str());
        return kStepFailed;
      }
    }
    if (!write_tidy_results(arguments, names, by_kind)) return kStepFailed;
  }
  if (!run_step(progress, 5, "report",
                [&] { return write_run_report(names, filled, state, by_kind, &readings); })) {
    return kStepFailed;
  }
  progress.stop();
  std::printf("Report: %s\n", names.report_file.c_str());
  return 0;
}

namespace {

RunArguments step_arguments(const RunFiles& files, const std::string& tidy_file) {
  RunArguments arguments;
  arguments.true_file = files.true_file;
  arguments.perturbed_file = files.perturbed_file;
  arguments.final_file = files.final_file;
  arguments.options_file = files.options_file;
  arguments.log = files.log_file;
  arguments.out_dir = files.out_dir;
  arguments.tidy = tidy_file;
  return arguments;
}

// The file of a shared step under the name it has in an evaluation's folder: a
// hard link, else a copy.
std::optional<std::string> place_shared(const std::string& shared, const std::string& name) {
  std::error_code failed;
  std::filesystem::create_hard_link(shared, name, failed);
  if (!failed) return std::nullopt;
  failed.clear();
  std::filesystem::copy_file(shared, name, std::filesystem::copy_options::overwrite_existing,
                             failed);
  if (failed) return "cannot put " + shared + " into " + name + ": " + failed.message();
  return std::nullopt;
}

std::string renamed(std::string text, const std::string& from, const std::string& to) {
  for (std::size_t at = text.find(from); !from.empty() && at != std::string::npos;
       at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
  return text;
}

// The shared step in the evaluation's folder as file, or why the evaluation
// fails: the step's own message, with the evaluation's name of the file.
std::optional<std::string> take_shared(const SharedStep& step, const char* title,
                                       const std::string& file) {
  if (step.failure) return renamed(*step.failure, step.file, file);
  if (auto problem = place_shared(step.file, file)) return std::string(title) + ": " + *problem;
  return std::nullopt;
}

}  // namespace

SharedStep run_summary_step(const RunFiles& files) {
  const RunArguments arguments = step_arguments(files, "");
  const RunOutputs names = output_names(arguments);
  remove_earlier_outputs(arguments, names);
  SharedStep shared;
  shared.file = names.sum_file;
  shell::SharedState state;
  CollectedMessages messages;
  if (const std::optional<StepOutcome> refused =
          load_options(arguments, names.sum_file, state, messages)) {
    shared.failure = "summary statistics: " + refused->text;
    return shared;
  }
  const StepOutcome step = summarise(arguments, names.sum_file, state, messages);
  if (!step.ok) shared.failure = "summary statistics: " + step.text;
  shared.warnings = messages.messages;
  return shared;
}

SharedStep run_perturbation_step(const RunFiles& files) {
  const RunArguments arguments = step_arguments(files, "");
  const RunOutputs names = output_names(arguments);
  remove_earlier_outputs(arguments, names);
  SharedStep shared;
  shared.file = names.pert_diff;
  shell::SharedState state;
  CollectedMessages messages;
  if (const std::optional<StepOutcome> refused =
          load_options(arguments, names.sum_file, state, messages)) {
    shared.failure = "summary statistics: " + refused->text;
    return shared;
  }
  Comparison perturbation(arguments.true_file, arguments.perturbed_file, names.pert_diff);
  compare(arguments, state, perturbation);
  const StepOutcome step = publish_comparison(arguments, state, perturbation);
  if (!step.ok) shared.failure = "true against perturbed: " + step.text;
  return shared;
}

RunOutcome run_evaluation_steps(const RunFiles& files, const std::string& tidy_file,
                                const SharedSteps& shared) {
  const RunArguments arguments = step_arguments(files, tidy_file);
  const RunOutputs names = output_names(arguments);
  remove_earlier_outputs(arguments, names);
  RunOutcome outcome;
  outcome.results_file = names.results;
  outcome.report_file = names.report_file;
  outcome.pert_diff_file = names.pert_diff;
  outcome.imp_diff_file = names.imp_diff;
  const auto failed = [&](const char* step, const std::string& text) {
    outcome.failure = std::string(step) + ": " + text;
    return outcome;
  };
  shell::SharedState state;
  CollectedMessages messages;
  if (const std::optional<StepOutcome> refused =
          load_options(arguments, names.sum_file, state, messages)) {
    return failed("summary statistics", refused->text);
  }
  if (shared.summary != nullptr) {
    outcome.failure = take_shared(*shared.summary, "summary statistics", names.sum_file);
    if (outcome.failure) return outcome;
    outcome.warnings = shared.summary->warnings;
  } else {
    const StepOutcome step = summarise(arguments, names.sum_file, state, messages);
    if (!step.ok) return failed("summary statistics", step.text);
    outcome.warnings = messages.messages;
  }
  outcome.na_bound = state.na_bound;
  if (shared.perturbation != nullptr) {
    outcome.failure = take_shared(*shared.perturbation, "true against perturbed", names.pert_diff);
    if (outcome.failure) return outcome;
  } else {
    Comparison perturbation(arguments.true_file, arguments.perturbed_file, names.pert_diff);
    compare(arguments, state, perturbation);
    const StepOutcome step = publish_comparison(arguments, state, perturbation);
    if (!step.ok) return failed("true against perturbed", step.text);
  }
  Comparison imputation(arguments.perturbed_file, arguments.final_file, names.imp_diff);
  compare(arguments, state, imputation);
  StepOutcome step = publish_comparison(arguments, state, imputation);
  if (!step.ok) return failed("perturbed against final", step.text);
  report::FilledMissingCells filled;
  std::optional<std::string> not_counted;
  step = evaluate(arguments, names, state, filled, not_counted);
  if (!step.ok) return failed("evaluation measures", step.text);
  if (not_counted) return failed("cells missing in the true data", *not_counted);
  std::vector<perturb::KindMeasure> by_kind;
  if (!arguments.log.empty()) {
    if (auto problem = perturb::measure_by_kind(arguments.log, arguments.final_file,
                                                perturb::layout_of(state), by_kind)) {
      return failed("measures by error kind", *problem);
    }
  }
  report::ResultsTable table;
  if (auto problem = report::read_results(names.results, table)) {
    return failed("results table", *problem);
  }
  outcome.rows = report::tidy_rows(table);
  const std::vector<report::TidyRow> kinds = report::kind_tidy_rows(by_kind);
  outcome.rows.insert(outcome.rows.end(), kinds.begin(), kinds.end());
  if (auto problem =
          write_tidy_file(table, report::tidy_format_for(tidy_file), tidy_file,
                          {arguments.true_file, arguments.perturbed_file, arguments.final_file,
                           arguments.options_file, arguments.log, names.results},
                          by_kind)) {
    return failed("tidy results", *problem);
  }
  step = write_run_report(names, filled, state, by_kind);
  if (!step.ok) return failed("report", step.text);
  return outcome;
}

}  // namespace olvaren::cli
