// olvaren evaluate: runs eval_stats's engine on the two differences files and
// the summary statistics file and says where the results table went.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "cli/command_arguments.h"
#include "cli/commands.h"
#include "cli/evaluation_inputs.h"
#include "cli/failure_output.h"
#include "cli/filled_missing_count.h"
#include "cli/input_agreement.h"
#include "cli/na_bound_choice.h"
#include "cli/progress_display.h"
#include "cli/staged_output.h"
#include "cli/terminal_text.h"
#include "cli/tidy_output.h"
#include "engine/common/c_locale.h"
#include "engine/common/codes.h"
#include "engine/common/records.h"
#include "engine/common/requests.h"
#include "engine/common/workers.h"
#include "engine/engine_calls.h"
#include "engine/evaluation/evaluation.h"
#include "workflow/common/shared_state.h"
#include "workflow/evaluation/eval_messages.h"
#include "workflow/failure/eval_facts.h"
#include "workflow/perturb/kind_measures.h"
#include "workflow/perturb/state_layout.h"
#include "workflow/report/filled_missing.h"
#include "workflow/report/results_reader.h"
#include "workflow/report/tidy_results.h"
#include "workflow/summary/options_file.h"

namespace olvaren::cli {
namespace {

constexpr int kUsageError = 2;
constexpr int kEvaluationFailed = 1;

void print_evaluate_usage(std::FILE* out) {
  std::fprintf(out,
               "usage: olvaren evaluate PERT_DIFF IMP_DIFF SUMMARY RESULTS [options]\n"
               "\n"
               "Evaluates an editing and imputation method from the differences file of the\n"
               "true against the perturbed data (PERT_DIFF), the differences file of the\n"
               "perturbed against the final data (IMP_DIFF) and the summary statistics file\n"
               "of the true data (SUMMARY), and writes the tab-separated table of measures\n"
               "to RESULTS.\n"
               "\n"
               "options:\n"
               "  --probabilities FILE  the method's probabilities that each value is in\n"
               "                        error, one line per identifier (needs --ids)\n"
               "  --prob-delin D        delineator of the probabilities file: blank (default),\n"
               "                        tab or comma\n"
               "  --ids FILE            identifier file: one line per data record, starting\n"
               "                        with the record's identifier (usually the true data)\n"
               "  --ids-header          the identifier file starts with a header line\n"
               "  --no-imputations      the final data carry no imputed values (default:\n"
               "                        imputations supplied)\n"
               "  --options FILE        the options file of the true data: its valid value\n"
               "                        lower bound is used (the summary statistics file does\n"
               "                        not hold it)\n"
               "  --na-bound X          valid value lower bound: values below X are not valid\n"
               "                        (default: the options file's, else 0)\n"
               "  --skip-checks         evaluate files that do not seem to belong together\n"
               "                        (cells beyond the summary's records or variables, a\n"
               "                        perturbed value that differs between the two files)\n"
               "  --tidy FILE           also write the results as tidy rows, one per variable\n"
               "                        and measure (JSON when FILE ends in .json, CSV\n"
               "                        otherwise; see 'olvaren results --help')\n"
               "  --log LOG             the perturbation log of the perturbed data (see\n"
               "                        'olvaren perturb'): the measures by error kind are\n"
               "                        printed and added to the tidy rows (needs --final\n"
               "                        and --options)\n"
               "  --final FINAL         the final data file, read as the options file\n"
               "                        describes the true data\n"
               "  --quiet               no progress bar on a terminal\n"
               "  --threads N           threads to use, 1 to 1024 (default: all cores); the\n"
               "                        results are the same for every number\n"
               "  --help                show this text\n"
               "\n"
               "Exit status: 0 when the results are complete, 1 when the evaluation failed\n"
               "(the message says why), 2 for a bad command line.\n");
}

struct EvaluateArguments {
  std::string files[4];
  std::string probabilities;
  std::string identifiers;
  std::string tidy;
  std::string log;
  std::string final_file;
  std::int32_t prob_delin = kBlank;
  bool ids_header = false;
  bool imputations = true;
  bool skip_checks = false;
  bool quiet = false;
  std::optional<double> na_bound;
  std::string options_file;
  unsigned threads = 0;  // 0: all cores
};

int usage_error(const std::string& message) {
  std::fprintf(stderr, "olvaren evaluate: %s\n(see 'olvaren evaluate --help')\n", message.c_str());
  return kUsageError;
}

// An option without a value; false for any other.
bool take_flag(std::string_view option, EvaluateArguments& arguments) {
  if (option == "--ids-header") {
    arguments.ids_header = true;
  } else if (option == "--no-imputations") {
    arguments.imputations = false;
  } else if (option == "--skip-checks") {
    arguments.skip_checks = true;
  } else if (option == "--quiet") {
    arguments.quiet = true;
  } else {
    return false;
  }
  return true;
}

// Where an option that names a file keeps it; null for any other option.
std::string* file_option(std::string_view option, EvaluateArguments& arguments) {
  if (option == "--options") return &arguments.options_file;
  if (option == "--probabilities") return &arguments.probabilities;
  if (option == "--ids") return &arguments.identifiers;
  if (option == "--tidy") return &arguments.tidy;
  if (option == "--log") return &arguments.log;
  if (option == "--final") return &arguments.final_file;
  return nullptr;
}

// --na-bound's value into bound; a message when it is missing, not a number or
// not finite.
std::optional<std::string> take_bound(const char* text, std::optional<double>& bound) {
  if (text == nullptr) return "--na-bound needs a number";
  const std::optional<double> value = finite_number(text);
  if (!value && real_number(text)) {
    return std::string("--na-bound must be a finite number, not '") + text + "'";
  }
  if (!value) return std::string("--na-bound must be a number, not '") + text + "'";
  bound = *value;
  return std::nullopt;
}

// --prob-delin and its delineator.
std::optional<std::string> take_prob_delin(const char* text, EvaluateArguments& arguments) {
  const std::optional<std::int32_t> code = delineator_code(text == nullptr ? "" : text);
  if (!code) return "--prob-delin must be blank, tab or comma";
  arguments.prob_delin = *code;
  return std::nullopt;
}

// Parses the command line into arguments; a message when it is not usable.
std::optional<std::string> parse_arguments(int argc, char** argv, EvaluateArguments& arguments) {
  int positional_count = 0;
  for (int i = 0; i < argc; ++i) {
    const std::string_view option = argv[i];
    const auto value = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
    if (option.size() < 2 || option.substr(0, 2) != "--") {
      if (positional_count == 4) return "too many file names: '" + std::string(option) + "'";
      arguments.files[positional_count++] = std::string(option);
      continue;
    }
    if (take_flag(option, arguments)) {
      continue;
    }
    if (std::string* file = file_option(option, arguments)) {
      const char* text = value();
      if (text == nullptr || *text == '\0') return std::string(option) + " needs a file name";
      *file = text;
    } else if (option == "--prob-delin") {
      if (auto problem = take_prob_delin(value(), arguments)) return problem;
    } else if (option == "--threads") {
      if (auto problem = take_threads(value(), arguments.threads)) return problem;
    } else if (option == "--na-bound") {
      if (std::optional<std::string> problem = take_bound(value(), arguments.na_bound))
        return problem;
    } else {
      return "unknown option '" + std::string(option) + "'";
    }
  }
  if (positional_count < 4) return "PERT_DIFF, IMP_DIFF, SUMMARY and RESULTS files are needed";
  if (arguments.probabilities.empty() != arguments.identifiers.empty()) {
    return "--probabilities and --ids go together";
  }
  if (!arguments.log.empty() && (arguments.final_file.empty() || arguments.options_file.empty())) {
    return "--log needs --final and --options";
  }
  if (arguments.log.empty() && !arguments.final_file.empty()) return "--final goes with --log";
  return std::nullopt;
}

// One line per variable with cells missing in the true data that the method
// filled, which the measures count as correct values changed.
void print_filled_missing(const EvaluateArguments& arguments, FilledMissingCount& count) {
  report::FilledMissingCells filled;
  const std::optional<std::string> problem = count.take(filled);
  if (problem) {
    print_notice("olvaren evaluate: the cells missing in the true data could not be counted: " +
                 *problem);
    return;
  }
  for (const std::string& line : report::filled_missing_lines(filled, arguments.imputations)) {
    std::printf("%s\n", line.c_str());
  }
}

// The results table read back and written as tidy rows, when --tidy asks for them.
bool write_tidy_results(const EvaluateArguments& arguments,
                        const std::vector<perturb::KindMeasure>& by_kind) {
  if (arguments.tidy.empty()) return true;
  report::ResultsTable table;
  std::optional<std::string> problem = report::read_results(arguments.files[3], table);
  if (!problem) {
    problem = write_tidy_file(table, report::tidy_format_for(arguments.tidy), arguments.tidy,
                              {arguments.files[0], arguments.files[1], arguments.files[2],
                               arguments.files[3], arguments.probabilities, arguments.identifiers,
                               arguments.log, arguments.final_file, arguments.options_file},
                              by_kind);
  }
  if (problem) {
    std::fprintf(stderr, "Error: %s\n", problem->c_str());
    return false;
  }
  std::printf("Tidy results written to %s\n", arguments.tidy.c_str());
  return true;
}

// The measures by error kind of --log, printed one line per variable and kind;
// false, after saying why, when they could not be made.
bool measure_by_kind(const EvaluateArguments& arguments,
                     std::vector<perturb::KindMeasure>& by_kind) {
  if (arguments.log.empty()) return true;
  struct Collected : summary::MessageSink {
    void message(const std::string& text) override { lines += "\n  " + text; }
    std::string lines;
  } messages;
  shell::SharedState state;
  state.names_hold_path = 1;
  state.options_load_name = arguments.options_file;
  summary::StateOptionsView view(state, messages);
  std::optional<std::string> problem;
  if (!summary::read_options_file(state, view)) {
    problem = "the options file " + arguments.options_file + " could not be read:" + messages.lines;
  } else {
    problem = perturb::measure_by_kind(arguments.log, arguments.final_file,
                                       perturb::layout_of(state), by_kind);
  }
  if (problem) {
    std::fprintf(stderr, "Error: the measures by error kind: %s\n", escaped(*problem).c_str());
    return false;
  }
  for (const perturb::KindMeasure& measure : by_kind) {
    std::string line = escaped(measure.variable) + " " + perturb::kind_word(measure.kind) + ":";
    for (const perturb::NamedValue& value : perturb::measure_values(measure)) {
      char number[32];
      std::snprintf(number, sizeof number, "%.6g", value.value);
      line += std::string(" ") + value.name + " " + number;
    }
    std::printf("%s\n", line.c_str());
  }
  return true;
}

}  // namespace

int run_evaluate(int argc, char** argv) {
  for (int i = 0; i < argc; ++i) {
    if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
      print_evaluate_usage(stdout);
      return 0;
    }
  }
  EvaluateArguments arguments;
  if (const std::optional<std::string> problem = parse_arguments(argc, argv, arguments)) {
    return usage_error(*problem);
  }

  EvaluationRequest request;
  request.pert_diff_file = arguments.files[0].c_str();
  request.imp_diff_file = arguments.files[1].c_str();
  request.sum_file = arguments.files[2].c_str();
  request.results_file = arguments.files[3].c_str();
  request.prob_flag = arguments.probabilities.empty() ? 0 : 1;
  request.prob_file = arguments.probabilities.c_str();
  request.id_file = arguments.identifiers.c_str();
  request.prob_delin = arguments.prob_delin;
  request.id_header = arguments.ids_header ? 1 : 0;
  request.imp_flag = arguments.imputations ? 1 : 0;
  const std::optional<double> na_bound =
      chosen_na_bound("olvaren evaluate", arguments.na_bound, arguments.options_file);
  if (!na_bound) return kEvaluationFailed;
  request.na_bound = *na_bound;
  if (!arguments.skip_checks) {
    if (const std::optional<std::string> problem =
            inputs_disagree({arguments.files[0], arguments.files[1], arguments.files[2]})) {
      print_failure(*problem, "Give --skip-checks to evaluate them all the same.");
      return kEvaluationFailed;
    }
  }

  // The results table appears whole under its name, or as eval_stats left it.
  StagedOutput results(arguments.files[3], evaluation_inputs(request));
  request.results_file = results.path().c_str();
  ProgressDisplay progress(arguments.quiet);
  set_engine_threads(arguments.threads);
  FilledMissingCount count({arguments.files[0], arguments.files[1], arguments.files[2]}, *na_bound,
                           engine_threads() > 1);
  errno = 0;
  ErrorPair outcome = call_eval_stats(request);
  int reason = errno;
  progress.stop();
  if (!results.publish()) {
    reason = errno;
    outcome = ErrorPair{code(EvaluationCode::kResultsFile), 0};
  }
  request.results_file = arguments.files[3].c_str();
  if (outcome.code == code(EvaluationCode::kOutOfStep)) {
    std::printf("Results written to %s\n", request.results_file);
    std::printf("The results are complete, but %d %s out of step with the differences files\n",
                outcome.item, outcome.item == 1 ? "cell was" : "cells were");
    print_filled_missing(arguments, count);
    std::vector<perturb::KindMeasure> by_kind;
    if (!measure_by_kind(arguments, by_kind)) return kEvaluationFailed;
    return write_tidy_results(arguments, by_kind) ? 0 : kEvaluationFailed;
  }
  if (outcome.code >= 1) {
    std::string message = evaluation::eval_message(outcome.code, outcome.item);
    // A failed write says why the system refused it (a full disk, no such folder).
    if (outcome.code == code(EvaluationCode::kResultsFile))
      message = with_system_reason(message, reason);
    print_failure(message, failure::eval_failure_explanation(request, outcome.code, outcome.item));
    return kEvaluationFailed;
  }
  std::printf("Results written to %s\n", request.results_file);
  print_filled_missing(arguments, count);
  std::vector<perturb::KindMeasure> by_kind;
  if (!measure_by_kind(arguments, by_kind)) return kEvaluationFailed;
  return write_tidy_results(arguments, by_kind) ? 0 : kEvaluationFailed;
}

}  // namespace olvaren::cli
