// olvaren summary: reads a data file's description from its options file, as
// the summary tool's "load" does, and computes its summary statistics with
// es_stats's engine, printing the summary tool's messages.
#include <cerrno>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "cli/command_arguments.h"
#include "cli/commands.h"
#include "cli/failure_output.h"
#include "cli/progress_display.h"
#include "cli/staged_output.h"
#include "cli/statistical_inputs.h"
#include "cli/terminal_text.h"
#include "engine/common/codes.h"
#include "engine/common/workers.h"
#include "engine/in_process_engines.h"
#include "workflow/common/shared_state.h"
#include "workflow/failure/summary_facts.h"
#include "workflow/summary/options_file.h"
#include "workflow/summary/output_checks.h"
#include "workflow/summary/summary_calculation.h"

namespace olvaren::cli {
namespace {

constexpr int kUsageError = 2;
constexpr int kSummaryFailed = 1;

void print_summary_usage(std::FILE* out) {
  std::fprintf(out,
               "usage: olvaren summary OPTIONS_FILE [--out SUM_FILE] [--threads N] [--quiet]\n"
               "\n"
               "Reads the description of a data file from OPTIONS_FILE (the options file\n"
               "that the summary tool's \"Save Options file\" writes), computes the summary\n"
               "statistics of the data file and writes the summary statistics file named\n"
               "in the options file. File names in the options file that are not absolute\n"
               "are taken inside the options file's folder. The summary statistics are\n"
               "never written over the options file, the data file, the weights file or\n"
               "an existing file that is not a summary statistics file. The data file (and a\n"
               "weights file) is read more than once, so it must be a regular file.\n"
               "\n"
               "options:\n"
               "  --out SUM_FILE      write the summary statistics to SUM_FILE instead\n"
               "  --quiet             no progress bar on a terminal\n"
               "  --threads N         read the data file on N threads (1 to 1024; default:\n"
               "                      all cores); the file written is the same for every N\n"
               "  --help              show this text\n"
               "\n"
               "The summary tool's messages are printed: warnings and failures on the error\n"
               "output, \"Calculations complete\" on the standard output.\n"
               "Exit status: 0 when the summary statistics were written, 1 when the options\n"
               "file or the calculation failed (the message says why), 2 for a bad command\n"
               "line.\n");
}

int usage_error(const std::string& message) {
  std::fprintf(stderr, "olvaren summary: %s\n(see 'olvaren summary --help')\n", message.c_str());
  return kUsageError;
}

// The summary tool's message boxes, one line each on the error output, naming
// the user's data file where a converted one was read.
struct PrintedMessages : summary::MessageSink {
  explicit PrintedMessages(const StatisticalInputs& inputs) : inputs_(inputs) {}
  void message(const std::string& text) override {
    std::fprintf(stderr, "%s\n", inputs_.user_named(text).c_str());
  }

 private:
  const StatisticalInputs& inputs_;
};

// Why the summary statistics file must not be written, naming it and the file
// it would replace; nothing when it may be.
std::optional<std::string> summary_file_refusal(const summary::CalculationFiles& files,
                                                std::int32_t use_weights,
                                                const std::string& options_file,
                                                bool named_by_out) {
  const summary::Clash clash = summary::summary_file_clash(files, use_weights, options_file);
  const std::string& out = files.sum_file;
  const std::string remedy =
      named_by_out ? "give another --out"
                   : "name another file in the //Results file line of " + options_file;
  switch (clash) {
    case summary::Clash::kNone:
      return std::nullopt;
    case summary::Clash::kOptionsFile:
      return "Error: the summary statistics file " + out + " is the options file " + options_file +
             "; " + remedy;
    case summary::Clash::kDataFile:
      return "Error: the summary statistics file " + out + " is the data file " + files.data_file +
             "; " + remedy;
    case summary::Clash::kWeightsFile:
      return "Error: the summary statistics file " + out + " is the weights file " +
             files.weights_file + "; " + remedy;
    case summary::Clash::kOtherContents:
      break;
  }
  return "Error: " + out + " (the summary statistics file of " + options_file +
         ") exists and holds something other than summary statistics; " + remedy;
}

}  // namespace

int run_summary(int argc, char** argv) {
  std::string options_file;
  std::optional<std::string> sum_file;
  bool quiet = false;
  for (int i = 0; i < argc; ++i) {
    const std::string_view argument = argv[i];
    if (argument == "--help" || argument == "-h") {
      print_summary_usage(stdout);
      return 0;
    }
    if (argument == "--out") {
      if (i + 1 >= argc || *argv[i + 1] == '\0') return usage_error("--out needs a file name");
      sum_file = argv[++i];
    } else if (argument == "--quiet") {
      quiet = true;
    } else if (argument == "--threads") {
      const std::optional<unsigned> count = i + 1 < argc ? thread_count(argv[i + 1]) : std::nullopt;
      if (!count) return usage_error("--threads needs a whole number from 1 to 1024");
      set_engine_threads(*count);
      ++i;
    } else if (argument.size() >= 2 && argument.substr(0, 2) == "--") {
      return usage_error("unknown option '" + std::string(argument) + "'");
    } else if (!options_file.empty()) {
      return usage_error("one options file is needed, not '" + std::string(argument) + "' too");
    } else {
      options_file = argument;
    }
  }
  if (options_file.empty()) return usage_error("the OPTIONS_FILE is needed");

  // The shared state as the summary tool has it when its forms are loaded.
  shell::SharedState state;
  state.delin_code = -1;
  state.names_hold_path = 1;
  state.options_load_name = options_file;
  StatisticalInputs inputs;
  PrintedMessages messages(inputs);
  summary::StateOptionsView view(state, messages);
  if (!summary::read_options_file(state, view)) return kSummaryFailed;

  // The reader took the file's names that are not absolute inside its folder.
  if (sum_file) state.sum_file_name = *sum_file;

  if (!summary::check_calculation(state, messages)) return kSummaryFailed;
  summary::CalculationFiles files = summary::calculation_files(state);
  if (const std::optional<std::string> refusal =
          summary_file_refusal(files, state.use_weights, options_file, sum_file.has_value())) {
    std::fprintf(stderr, "%s\n", refusal->c_str());
    return kSummaryFailed;
  }
  // The engine reads the data file more than once, so a pipe would hang it.
  for (const auto& [path, what] :
       {std::pair<std::string, const char*>{files.data_file, "the data file"},
        {state.use_weights < 0 ? files.weights_file : std::string(), "the weights file"}}) {
    if (path.empty()) continue;
    if (const std::optional<std::string> problem = not_readable_twice(path, what)) {
      std::fprintf(stderr, "Error: %s\n", problem->c_str());
      return kSummaryFailed;
    }
  }
  // A data file that the engine cannot read as it is is read through its
  // conversion, which the options file describes.
  const ConvertedInput* converted = nullptr;
  if (auto problem = inputs.take(files.data_file, true, converted)) {
    std::fprintf(stderr, "Error: %s\n", problem->c_str());
    return kSummaryFailed;
  }
  if (converted != nullptr) state.data_file_name = converted->data_file;
  const std::string user_data_file = files.data_file;
  files = summary::calculation_files(state);
  // The summary statistics file appears whole under its name, or as es_stats left it.
  summary::CalculationFiles staged_files = files;
  StagedOutput sum_output(files.sum_file,
                          {files.data_file, user_data_file,
                           state.use_weights < 0 ? files.weights_file : "", options_file});
  staged_files.sum_file = sum_output.path();
  InProcessEngines engines;
  ProgressDisplay progress(quiet);
  errno = 0;
  std::optional<summary::SummaryErrorPair> err =
      summary::run_es_stats(state, staged_files, engines);
  int reason = errno;
  progress.stop();
  if (!sum_output.publish()) {
    reason = errno;
    err = summary::SummaryErrorPair{code(SummaryCode::kSummaryFile), 1};
  }
  std::string message = summary::calculation_message(*err);
  // A failed write says why the system refused it (a full disk, no such folder).
  if ((*err)[0] == code(SummaryCode::kSummaryFile)) message = with_system_reason(message, reason);
  if ((*err)[0] != 0) {
    print_failure(inputs.user_named(message),
                  inputs.user_named(summary::summary_explanation(
                      (*err)[0], (*err)[1], failure::summary_facts(state, files, options_file))));
    return kSummaryFailed;
  }
  std::printf("%s: %s\n", message.c_str(), state.sum_file_name.c_str());
  return 0;
}

}  // namespace olvaren::cli
