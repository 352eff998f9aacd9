// olvaren compare: compares a Base file with an Edits file through df_comp's
// engine and says how many differences it wrote and where.
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/command_arguments.h"
#include "cli/commands.h"
#include "cli/failure_output.h"
#include "cli/progress_display.h"
#include "cli/staged_output.h"
#include "cli/statistical_inputs.h"
#include "cli/terminal_text.h"
#include "engine/common/codes.h"
#include "engine/common/records.h"
#include "engine/common/requests.h"
#include "engine/common/workers.h"
#include "engine/engine_calls.h"
#include "workflow/common/output_guard.h"
#include "workflow/comparison/compare_messages.h"
#include "workflow/comparison/diff_file_name.h"
#include "workflow/failure/compare_facts.h"
#include "workflow/shape/column_names.h"
#include "workflow/shape/data_shape.h"

namespace olvaren::cli {
namespace {

constexpr int kUsageError = 2;
constexpr int kComparisonFailed = 1;
using shape::kFreeFormat;

void print_compare_usage(std::FILE* out) {
  std::fprintf(out,
               "usage: olvaren compare BASE EDITS [DIFF] [options]\n"
               "\n"
               "Compares the data file BASE with the data file EDITS record by record and\n"
               "writes every cell in which they differ to a differences file.\n"
               "\n"
               "options:\n"
               "  --records N         number of records to compare (default: the data lines\n"
               "                      of BASE)\n"
               "  --vars N            number of variables per record, the identifier in\n"
               "                      column 1 included (default: the fields of the first\n"
               "                      data line of BASE)\n"
               "  --delin D           delineator of both files: blank, tab, comma or free\n"
               "                      (free format: numbers separated by any white space,\n"
               "                      line ends included); default: tab or comma where it\n"
               "                      splits each file's first lines evenly, else free\n"
               "  --base-delin D      delineator of BASE alone\n"
               "  --edits-delin D     delineator of EDITS alone\n"
               "  --header            both files start with a header line\n"
               "  --base-header       BASE starts with a header line\n"
               "  --edits-header      EDITS starts with a header line\n"
               "  --no-header         the first lines are data even where they hold text\n"
               "  --ignore-names      compare files whose header lines name the columns\n"
               "                      differently (by default refused)\n"
               "  --base-na X         free format: a BASE value equal to X is missing\n"
               "                      (default 0)\n"
               "  --edits-na X        free format: an EDITS value equal to X is missing\n"
               "                      (default 0)\n"
               "  --match-first       column 1 is a record key that must agree in both files\n"
               "  --out DIFF          differences file (the same as the DIFF argument)\n"
               "  --threads N         threads to compare with, from 1 to 1024 (default: all\n"
               "                      cores); the differences file is the same for every N\n"
               "  --mode M            true-perturbed (default) or perturbed-imputed: names\n"
               "                      the default differences file, the part of BASE's name\n"
               "                      before its first \".\" followed by \"_pert_res.txt\" or\n"
               "                      \"_imp_res.txt\", beside BASE\n"
               "  --quiet             no progress bar on a terminal\n"
               "  --help              show this text\n"
               "\n"
               "What is not given is taken from the files, in one line that says what. A\n"
               "delineator under which every line is one field while another splits the\n"
               "lines evenly, a first line of names without --header, and header lines\n"
               "whose names differ are refused, with the fix.\n"
               "\n"
               "Exit status: 0 when the comparison completed, 1 when it failed (the message\n"
               "says why), 2 for a bad command line.\n");
}

struct CompareArguments {
  std::string base_file;
  std::string edits_file;
  std::string diff_file;
  std::optional<std::int32_t> records;
  std::optional<std::int32_t> vars;
  std::optional<std::int32_t> base_delin;  // found in the file when not given
  std::optional<std::int32_t> edits_delin;
  bool base_header = false;
  bool edits_header = false;
  bool no_header = false;
  bool ignore_names = false;
  double base_na = 0.0;
  double edits_na = 0.0;
  bool match_first = false;
  bool quiet = false;
  unsigned threads = 0;  // 0: all cores
  comparison::CompareMode mode = comparison::CompareMode::kTruePerturbed;
};

int usage_error(const std::string& message) {
  std::fprintf(stderr, "olvaren compare: %s\n(see 'olvaren compare --help')\n", message.c_str());
  return kUsageError;
}

// A delineator name, or "free" for free format.
std::optional<std::int32_t> delineator_or_free(std::string_view name) {
  if (name == "free") return kFreeFormat;
  return delineator_code(name);
}

std::optional<std::int32_t> positive_count(const char* text) {
  errno = 0;
  char* end = nullptr;
  const long long value = std::strtoll(text, &end, 10);
  if (end == text || *end != '\0' || errno != 0 || value < 1 ||
      value > std::numeric_limits<std::int32_t>::max()) {
    return std::nullopt;
  }
  return static_cast<std::int32_t>(value);
}

// The words after an option, taken one at a time.
struct OptionValues {
  int argc;
  char** argv;
  int& index;
  // The next word, or null when the command line ends.
  const char* next() const { return index + 1 < argc ? argv[++index] : nullptr; }
};

// --records or --vars and its number.
std::optional<std::string> take_count(std::string_view option, const OptionValues& values,
                                      CompareArguments& arguments) {
  const char* text = values.next();
  if (text == nullptr) return std::string(option) + " needs a number";
  const std::optional<std::int32_t> count = positive_count(text);
  if (!count) {
    return std::string(option) + " must be a whole number from 1 to 2147483647, not '" + text + "'";
  }
  (option == "--records" ? arguments.records : arguments.vars) = count;
  return std::nullopt;
}

// --delin, --base-delin or --edits-delin and its delineator.
std::optional<std::string> take_delineator(std::string_view option, const OptionValues& values,
                                           CompareArguments& arguments) {
  const char* text = values.next();
  if (text == nullptr) return std::string(option) + " needs blank, tab, comma or free";
  const std::optional<std::int32_t> code = delineator_or_free(text);
  if (!code) return std::string(option) + " must be blank, tab, comma or free, not '" + text + "'";
  if (option != "--edits-delin") arguments.base_delin = *code;
  if (option != "--base-delin") arguments.edits_delin = *code;
  return std::nullopt;
}

// --base-na or --edits-na and its value.
std::optional<std::string> take_missing_value(std::string_view option, const OptionValues& values,
                                              CompareArguments& arguments) {
  const char* text = values.next();
  if (text == nullptr) return std::string(option) + " needs a number";
  const std::optional<double> number = real_number(text);
  if (!number) return std::string(option) + " must be a number, not '" + text + "'";
  (option == "--base-na" ? arguments.base_na : arguments.edits_na) = *number;
  return std::nullopt;
}

// --mode and the comparison it names.
std::optional<std::string> take_mode(const OptionValues& values, CompareArguments& arguments) {
  const char* text = values.next();
  const std::string_view mode = text == nullptr ? "" : text;
  if (mode == "true-perturbed") {
    arguments.mode = comparison::CompareMode::kTruePerturbed;
  } else if (mode == "perturbed-imputed") {
    arguments.mode = comparison::CompareMode::kPerturbedImputed;
  } else {
    return "--mode must be true-perturbed or perturbed-imputed";
  }
  return std::nullopt;
}

// One option and what follows it; a message when it is not usable.
std::optional<std::string> take_option(std::string_view option, const OptionValues& values,
                                       CompareArguments& arguments) {
  if (option == "--header") {
    arguments.base_header = arguments.edits_header = true;
  } else if (option == "--base-header") {
    arguments.base_header = true;
  } else if (option == "--edits-header") {
    arguments.edits_header = true;
  } else if (option == "--match-first") {
    arguments.match_first = true;
  } else if (option == "--no-header") {
    arguments.no_header = true;
  } else if (option == "--ignore-names") {
    arguments.ignore_names = true;
  } else if (option == "--quiet") {
    arguments.quiet = true;
  } else if (option == "--records" || option == "--vars") {
    return take_count(option, values, arguments);
  } else if (option == "--delin" || option == "--base-delin" || option == "--edits-delin") {
    return take_delineator(option, values, arguments);
  } else if (option == "--base-na" || option == "--edits-na") {
    return take_missing_value(option, values, arguments);
  } else if (option == "--out") {
    const char* text = values.next();
    if (text == nullptr || *text == '\0') return "--out needs a file name";
    if (!arguments.diff_file.empty()) return "the differences file is given twice";
    arguments.diff_file = text;
  } else if (option == "--mode") {
    return take_mode(values, arguments);
  } else if (option == "--threads") {
    const char* text = values.next();
    const std::optional<unsigned> count = text == nullptr ? std::nullopt : thread_count(text);
    if (!count) return "--threads must be a whole number from 1 to 1024";
    arguments.threads = *count;
  } else {
    return "unknown option '" + std::string(option) + "'";
  }
  return std::nullopt;
}

// Parses the command line into arguments; a message when it is not usable.
std::optional<std::string> parse_arguments(int argc, char** argv, CompareArguments& arguments) {
  std::string positional[3];
  int positional_count = 0;
  for (int i = 0; i < argc; ++i) {
    const std::string_view option = argv[i];
    if (option.size() < 2 || option.substr(0, 2) != "--") {
      if (positional_count == 3) return "too many file names: '" + std::string(option) + "'";
      positional[positional_count++] = std::string(option);
      continue;
    }
    if (auto problem = take_option(option, OptionValues{argc, argv, i}, arguments)) return problem;
  }
  if (positional_count < 2) return "BASE and EDITS files are needed";
  if (arguments.no_header && (arguments.base_header || arguments.edits_header)) {
    return "--no-header goes with no header option";
  }
  arguments.base_file = positional[0];
  arguments.edits_file = positional[1];
  if (positional_count == 3) {
    if (!arguments.diff_file.empty()) return "the differences file is given twice";
    arguments.diff_file = positional[2];
  }
  return std::nullopt;
}

// Why a file's first lines contradict what the command line says of it, with the
// option that mends it; empty when they agree.
std::optional<std::string> contradiction(const std::string& path, const shape::DataShape& shape,
                                         bool base, const CompareArguments& arguments) {
  const std::optional<shape::Contradiction> found = shape::given_shape_contradiction(path, shape);
  if (!found) return std::nullopt;
  if (found->kind == shape::Contradiction::Kind::kOneFieldPerLine) {
    const std::string word = shape::delineator_word(found->better_delin);
    return "Error: " + found->text + "; give --delin " + word + " (or --" +
           (base ? "base" : "edits") + "-delin " + word + " for this file alone)";
  }
  if (arguments.no_header) return std::nullopt;
  return "Error: " + found->text + "; give --header if both files start with a header line (--" +
         (base ? "base" : "edits") + "-header for this file alone), or --no-header if the line " +
         "is data";
}

// The first lines of both files, read as the command line says or as they show;
// false when a file cannot be read (the comparison then reports it).
bool read_first_lines(const CompareArguments& arguments, shape::DataShape& base,
                      shape::DataShape& edits) {
  shape::ShapeChoices choices;
  choices.fallback_delin = kFreeFormat;
  choices.delin = arguments.base_delin;
  choices.header = arguments.base_header;
  if (shape::read_data_shape(arguments.base_file, choices, base)) return false;
  choices.delin = arguments.edits_delin;
  choices.header = arguments.edits_header;
  return !shape::read_data_shape(arguments.edits_file, choices, edits);
}

// The refusal when the files contradict the command line or their header lines
// name the columns differently; empty when the comparison may go on.
std::optional<std::string> refusal(const CompareArguments& arguments, const shape::DataShape& base,
                                   const shape::DataShape& edits, std::int32_t vars) {
  if (auto problem = contradiction(arguments.base_file, base, true, arguments)) return problem;
  if (auto problem = contradiction(arguments.edits_file, edits, false, arguments)) return problem;
  if (!arguments.base_header || !arguments.edits_header || arguments.ignore_names) {
    return std::nullopt;
  }
  if (const std::optional<std::string> names =
          shape::names_disagree({arguments.base_file, base.first_fields},
                                {arguments.edits_file, edits.first_fields}, vars)) {
    return "Error: " + *names +
           "; put the columns in the same order, or give --ignore-names if they are the same "
           "variables under other names";
  }
  return std::nullopt;
}

std::string delineator_taken(std::int32_t delin) {
  return delin == kFreeFormat ? "free format"
                              : std::string("the ") + shape::delineator_word(delin) + " delineator";
}

// Takes what is not given from the files (records, variables, delineators) and
// says in one line what it took.
void take_shape(CompareArguments& arguments, shape::DataShape& base, const shape::DataShape& edits,
                const StatisticalInputs& inputs) {
  std::string taken;
  const auto add = [&](const std::string& part) { taken += (taken.empty() ? "" : ", ") + part; };
  if (!arguments.records) {
    if (!shape::read_every_record(arguments.base_file, base)) {
      arguments.records = static_cast<std::int32_t>(base.records);
      add(std::to_string(base.records) + " records (its data lines)");
      if (!arguments.vars) {
        arguments.vars =
            base.first_line_quotes_open && base.delin != kBlank && base.delin != kFreeFormat
                ? 0
                : static_cast<std::int32_t>(base.fields);
        add(std::to_string(*arguments.vars) + " variables (the fields of its first data line)");
      }
    }
  } else if (!arguments.vars) {
    const std::vector<std::string> lines = shape::sample_data_lines(base);
    if (!lines.empty()) {
      arguments.vars = static_cast<std::int32_t>(shape::count_fields(lines[0], base.delin));
      add(std::to_string(*arguments.vars) + " variables (the fields of its first data line)");
    }
  }
  const bool same_delin =
      !arguments.base_delin && !arguments.edits_delin && base.delin == edits.delin;
  if (!arguments.base_delin) {
    arguments.base_delin = base.delin;
    add(delineator_taken(base.delin) + (same_delin ? " (of both files)" : ""));
  }
  std::string line = taken.empty() ? "" : "from " + arguments.base_file + ": " + taken;
  if (same_delin) {
    arguments.edits_delin = edits.delin;
  } else if (!arguments.edits_delin) {
    arguments.edits_delin = edits.delin;
    line += (line.empty() ? "from " : "; from ") + arguments.edits_file + ": " +
            delineator_taken(edits.delin);
  }
  if (!line.empty()) std::printf("Took %s\n", inputs.user_named(line).c_str());
}

// Each file that the engines cannot read as it is replaced by its conversion, a
// comma-delimited file with a header line; false, after saying why, when one
// cannot be converted or the differences file would replace one.
bool take_converted_inputs(StatisticalInputs& inputs, CompareArguments& arguments) {
  const std::pair<std::string*, std::optional<std::int32_t>*> files[] = {
      {&arguments.base_file, &arguments.base_delin},
      {&arguments.edits_file, &arguments.edits_delin}};
  for (const auto& [file, delin] : files) {
    const ConvertedInput* converted = nullptr;
    if (auto problem = inputs.take(*file, !delin->has_value(), converted)) {
      std::fprintf(stderr, "Error: %s\n", problem->c_str());
      return false;
    }
    if (converted == nullptr) continue;
    if (shell::input_named_by(arguments.diff_file, {*file})) {
      std::fprintf(stderr, "Error: the differences file %s is the data file %s\n",
                   arguments.diff_file.c_str(), file->c_str());
      return false;
    }
    *file = converted->data_file;
    *delin = kComma;
    (file == &arguments.base_file ? arguments.base_header : arguments.edits_header) = true;
  }
  return true;
}

}  // namespace

int run_compare(int argc, char** argv) {
  for (int i = 0; i < argc; ++i) {
    if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
      print_compare_usage(stdout);
      return 0;
    }
  }
  CompareArguments arguments;
  if (const std::optional<std::string> problem = parse_arguments(argc, argv, arguments)) {
    return usage_error(*problem);
  }
  if (arguments.diff_file.empty()) {
    const std::filesystem::path base(arguments.base_file);
    arguments.diff_file = (base.parent_path() /
                           comparison::diff_file_name_for(base.filename().string(), arguments.mode))
                              .string();
  }
  // The first lines of both files are read for their shape before the comparison
  // reads them again.
  for (const auto& [file, what] : {std::pair{&arguments.base_file, "the base file"},
                                   std::pair{&arguments.edits_file, "the edits file"}}) {
    if (const std::optional<std::string> problem = not_readable_twice(*file, what)) {
      std::fprintf(stderr, "Error: %s\n", problem->c_str());
      return kComparisonFailed;
    }
  }
  StatisticalInputs inputs;
  const CompareArguments given = arguments;
  if (!take_converted_inputs(inputs, arguments)) return kComparisonFailed;
  shape::DataShape base;
  shape::DataShape edits;
  if (read_first_lines(arguments, base, edits)) {
    const std::int32_t vars = arguments.vars.value_or(
        static_cast<std::int32_t>(std::max(base.first_fields.size(), edits.first_fields.size())));
    if (const std::optional<std::string> problem = refusal(arguments, base, edits, vars)) {
      std::fprintf(stderr, "%s\n", inputs.user_named(*problem).c_str());
      return kComparisonFailed;
    }
    take_shape(arguments, base, edits, inputs);
  }

  ComparisonRequest request;
  request.base_file = arguments.base_file.c_str();
  request.edits_file = arguments.edits_file.c_str();
  request.diff_file = arguments.diff_file.c_str();
  request.num_records = arguments.records.value_or(0);
  request.num_vars = arguments.vars.value_or(0);
  request.base_header = arguments.base_header ? 1 : 0;
  request.base_delin = arguments.base_delin.value_or(kFreeFormat);
  request.base_na_value = arguments.base_na;
  request.edits_header = arguments.edits_header ? 1 : 0;
  request.edits_delin = arguments.edits_delin.value_or(kFreeFormat);
  request.edits_na_value = arguments.edits_na;
  request.match_first = arguments.match_first ? 1 : 0;

  // The differences file appears whole under its name, or as df_comp left it.
  StagedOutput diff(arguments.diff_file,
                    {arguments.base_file, arguments.edits_file, given.base_file, given.edits_file});
  request.diff_file = diff.path().c_str();
  std::int32_t num_edits = 0;
  ProgressDisplay progress(arguments.quiet);
  errno = 0;
  set_engine_threads(arguments.threads);
  ErrorPair outcome = call_df_comp(request, num_edits);
  int reason = errno;
  progress.stop();
  set_engine_threads(0);
  if (!diff.publish()) {
    reason = errno;
    outcome = ErrorPair{code(ComparisonCode::kDiffFile), 0};
  }
  request.diff_file = arguments.diff_file.c_str();
  if (!outcome.ok()) {
    std::string message =
        comparison::compare_error_message(outcome.code, outcome.item, arguments.diff_file);
    // A failed write says why the system refused it (a full disk, no such folder).
    if (outcome.code == code(ComparisonCode::kDiffFile))
      message = with_system_reason(message, reason);
    print_failure(inputs.user_named(message),
                  inputs.user_named(
                      failure::compare_failure_explanation(request, outcome.code, outcome.item)));
    return kComparisonFailed;
  }
  std::printf("%d %s written to %s\n", num_edits, num_edits == 1 ? "difference" : "differences",
              arguments.diff_file.c_str());
  return 0;
}

}  // namespace olvaren::cli
