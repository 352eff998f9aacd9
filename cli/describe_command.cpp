// olvaren describe: drafts the options file of a data file from its contents
// and says what it guessed.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/command_arguments.h"
#include "cli/commands.h"
#include "cli/staged_output.h"
#include "cli/statistical_inputs.h"
#include "cli/terminal_text.h"
#include "engine/common/codes.h"
#include "engine/common/records.h"
#include "workflow/common/output_guard.h"
#include "workflow/common/relative_name.h"
#include "workflow/common/shared_state.h"
#include "workflow/describe/data_description.h"
#include "workflow/describe/description_state.h"
#include "workflow/summary/file_names.h"
#include "workflow/summary/options_file.h"

namespace olvaren::cli {
namespace {

constexpr int kUsageError = 2;
constexpr int kDescribeFailed = 1;

void print_describe_usage(std::FILE* out) {
  std::fprintf(out,
               "usage: olvaren describe DATA_FILE [options]\n"
               "\n"
               "Looks at a data file and drafts its options file: the numbers of records\n"
               "and variables, the delineator and the header line found in the file, the\n"
               "variable names (from the header, else Var  1, Var  2, ...) and a type per\n"
               "variable: nominal for a column of whole numbers with few distinct values\n"
               "(its codes listed), continuous otherwise. It prints what it found and what\n"
               "it guessed, and warns of what it could not understand: a column 1 that is\n"
               "not a record key, columns of text, codes that look like measured values, a\n"
               "bound above values of the data. A file separated by semicolons (mostly with\n"
               "decimal commas, 2,5 for 2.5) and an SPSS (.sav, .zsav), Stata (.dta) or SAS\n"
               "(.sas7bdat, .xpt) file are described through their conversion into a\n"
               "comma-delimited file with decimal points, which every command makes again\n"
               "from the file the options file names; the variables of an SPSS, Stata or\n"
               "SAS file take the types and codes the file declares (see 'olvaren convert')\n"
               "unless --ordinal or --continuous is given. A number with a thousands\n"
               "separator is refused. File names in the options file are written relative\n"
               "to its folder, so the folder can be moved. Check the draft in the variable\n"
               "information editor.\n"
               "\n"
               "options:\n"
               "  --out FILE       the options file (default: the part of the data file's\n"
               "                   name before its first \".\" followed by \"_ss_opt.txt\",\n"
               "                   beside it)\n"
               "  --delin D        the delineator, blank, tab or comma, instead of guessing\n"
               "  --header         the file starts with a header line (no guessing)\n"
               "  --no-header      the file has no header line (no guessing)\n"
               "  --na-bound X     the valid value lower bound (default 0, or below the\n"
               "                   smallest value when values are negative)\n"
               "  --id             column 1 identifies the records even where it is not a\n"
               "                   unique increasing number (no warning)\n"
               "  --weights COL    the variable COL (its number from 1 or its name) holds\n"
               "                   the weights\n"
               "  --ordinal COLS   the variables COLS (numbers or names, separated by\n"
               "                   commas) are ordered categories: ordinal with their codes\n"
               "  --continuous COLS  the variables COLS are continuous, whatever their\n"
               "                   values look like\n"
               "  --force          replace an options file that exists already\n"
               "  --help           show this text\n"
               "\n"
               "Exit status: 0 when the options file was written, 1 when the data file could\n"
               "not be described or the options file not written, 2 for a bad command line.\n");
}

int usage_error(const std::string& message) {
  std::fprintf(stderr, "olvaren describe: %s\n(see 'olvaren describe --help')\n", message.c_str());
  return kUsageError;
}

// The options file writer's messages go to the terminal.
class TerminalSink : public summary::MessageSink {
 public:
  // The messages name output by its final name.
  explicit TerminalSink(const StagedOutput& output) : output_(output) {}
  void message(const std::string& text) override {
    std::fprintf(stderr, "%s\n", output_.final_named(text).c_str());
    ++count_;
  }
  [[nodiscard]] int count() const { return count_; }

 private:
  const StagedOutput& output_;
  int count_ = 0;
};

const char* delineator_name(std::int32_t code) {
  return code == kTab ? "tab" : code == kComma ? "comma" : "blank";
}

void print_description(const std::string& data_file, const scripted::DataDescription& description) {
  std::printf("%s: %d records, %d variables, %s-delimited, %s header line\n", data_file.c_str(),
              description.num_obs, description.num_vars, delineator_name(description.delin_code),
              description.header ? "with a" : "no");
  // Names are shown with their control characters escaped.
  std::vector<std::string> names;
  std::size_t width = 4;
  for (const scripted::VariableGuess& variable : description.variables) {
    names.push_back(escaped(variable.name));
    width = std::max(width, names.back().size());
  }
  std::printf("  %4s  %-*s  %-10s  %s\n", "#", static_cast<int>(width), "name", "type", "codes");
  for (std::size_t v = 0; v < description.variables.size(); ++v) {
    const scripted::VariableGuess& variable = description.variables[v];
    std::string codes;
    for (const std::int32_t code : variable.codes)
      codes += (codes.empty() ? "" : " ") + std::to_string(code);
    std::printf("  %4zu  %-*s  %-10s  %s\n", v + 1, static_cast<int>(width), names[v].c_str(),
                variable.type == code(VariableType::kContinuous) ? "continuous"
                : variable.type == code(VariableType::kOrdinal)  ? "ordinal"
                                                                 : "nominal",
                codes.c_str());
  }
  std::printf("Guessed:\n");
  for (const std::string& guess : description.guesses) {
    std::printf("  %s\n", escaped(guess).c_str());
  }
  if (description.flags.empty()) return;
  std::printf("Not understood (check before using the options file):\n");
  for (const std::string& flag : description.flags) {
    std::printf("  Warning: %s\n", escaped(flag).c_str());
  }
}

// The shared state that the summary tool's writer saves: the description, with
// every name carrying its folder.
shell::SharedState options_state(const std::string& data_file, const std::string& options_file,
                                 const scripted::DataDescription& description) {
  const std::filesystem::path data(data_file);
  return scripted::description_state(
      description, shell::relative_to_options(data_file, options_file), options_file,
      shell::relative_to_options(
          (data.parent_path() / summary::default_names(data.filename().string()).sum_file).string(),
          options_file));
}

// What the command line of describe asks for.
struct DescribeArguments {
  std::string data_file;
  std::string options_file;
  scripted::DescribeChoices choices;
  scripted::ColumnChoices columns;
  bool force = false;
};

// --header, --no-header, --force or --id; false for another option.
bool take_switch(std::string_view option, DescribeArguments& arguments) {
  if (option == "--header" || option == "--no-header") {
    arguments.choices.header = option == "--header";
  } else if (option == "--force") {
    arguments.force = true;
  } else if (option == "--id") {
    arguments.columns.id_column = true;
  } else {
    return false;
  }
  return true;
}

// --weights COL, --ordinal COLS or --continuous COLS: the variables named.
std::optional<std::string> take_columns(std::string_view option, const char* text,
                                        scripted::ColumnChoices& columns) {
  if (text == nullptr || *text == '\0') return std::string(option) + " needs a variable";
  const std::string_view value = text;
  if (option == "--weights") {
    if (!columns.weights.empty()) return "--weights is given twice";
    columns.weights = value;
    return std::nullopt;
  }
  std::vector<std::string>& list = option == "--ordinal" ? columns.ordinal : columns.continuous;
  for (std::size_t begin = 0; begin <= value.size();) {
    const std::size_t end = std::min(value.find(',', begin), value.size());
    if (end == begin) return std::string(option) + " needs names or numbers separated by commas";
    list.emplace_back(value.substr(begin, end - begin));
    begin = end + 1;
  }
  return std::nullopt;
}

// Parses the command line; a message when it is not usable.
std::optional<std::string> parse_describe_arguments(int argc, char** argv,
                                                    DescribeArguments& arguments) {
  for (int i = 0; i < argc; ++i) {
    const std::string_view option = argv[i];
    const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
    if (option.size() < 2 || option.substr(0, 2) != "--") {
      if (!arguments.data_file.empty()) return "one data file only: '" + std::string(option) + "'";
      arguments.data_file = option;
    } else if (option == "--out") {
      if (value == nullptr || *value == '\0') return "--out needs a file name";
      arguments.options_file = value;
      ++i;
    } else if (option == "--delin") {
      arguments.choices.delin_code = delineator_code(value == nullptr ? "" : value);
      if (!arguments.choices.delin_code) return "--delin must be blank, tab or comma";
      ++i;
    } else if (take_switch(option, arguments)) {
      continue;
    } else if (option == "--na-bound") {
      const std::optional<double> bound = value == nullptr ? std::nullopt : finite_number(value);
      if (!bound && value != nullptr && real_number(value)) {
        return std::string("--na-bound must be a finite number, not '") + value + "'";
      }
      if (!bound) return "--na-bound needs a number";
      arguments.choices.na_bound = *bound;
      ++i;
    } else if (option == "--weights" || option == "--ordinal" || option == "--continuous") {
      if (auto problem = take_columns(option, value, arguments.columns)) return problem;
      ++i;
    } else {
      return "unknown option '" + std::string(option) + "'";
    }
  }
  if (arguments.data_file.empty()) return "DATA_FILE is needed";
  return std::nullopt;
}

// Whether the options file may be written: never over the data file, and over
// an existing file only with --force (says why not).
bool options_file_may_be_written(const DescribeArguments& arguments) {
  if (shell::input_named_by(arguments.options_file, {arguments.data_file})) {
    std::fprintf(stderr, "Error: the options file %s is the data file\n",
                 arguments.options_file.c_str());
    return false;
  }
  std::error_code ignored;
  if (!arguments.force && std::filesystem::exists(arguments.options_file, ignored)) {
    std::fprintf(stderr,
                 "Error: %s exists already; give --force to replace it or --out for another name\n",
                 arguments.options_file.c_str());
    return false;
  }
  return true;
}

// The types, codes and weights that an SPSS, Stata or SAS file declares, in
// place of the guesses, unless the command line chose types or weights itself.
void take_declared_types(const ConvertedInput& converted, const scripted::ColumnChoices& columns,
                         scripted::DataDescription& description) {
  const convert::ColumnPlan& plan = converted.summary.plan;
  if (plan.columns.size() != description.variables.size()) return;
  if (columns.ordinal.empty() && columns.continuous.empty()) {
    for (std::size_t v = 0; v < plan.columns.size(); ++v) {
      description.variables[v].type = plan.columns[v].type;
      description.variables[v].codes = plan.columns[v].codes;
    }
    description.guesses.push_back("Types and codes: as " + converted.user_file +
                                  " declares them (measurement levels and value labels).");
  }
  if (columns.weights.empty() && plan.weights_column > 0) {
    description.weights_variable = plan.weights_column;
    description.guesses.push_back("Weights: variable " + std::to_string(plan.weights_column) +
                                  ", the weight variable of " + converted.user_file + ".");
  }
}

}  // namespace

int run_describe(int argc, char** argv) {
  for (int i = 0; i < argc; ++i) {
    if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
      print_describe_usage(stdout);
      return 0;
    }
  }
  DescribeArguments arguments;
  if (auto problem = parse_describe_arguments(argc, argv, arguments)) return usage_error(*problem);
  const std::string& data_file = arguments.data_file;
  if (const std::optional<std::string> problem = not_readable_twice(data_file, "the data file")) {
    std::fprintf(stderr, "Error: %s\n", problem->c_str());
    return kDescribeFailed;
  }
  const std::filesystem::path data(data_file);
  if (arguments.options_file.empty()) {
    arguments.options_file =
        (data.parent_path() / summary::default_names(data.filename().string()).options_file)
            .string();
  }
  const std::string& options_file = arguments.options_file;
  if (!options_file_may_be_written(arguments)) return kDescribeFailed;

  // A file that the engines cannot read as it is is described through its
  // conversion, a comma-delimited file (with a header line when it was an SPSS,
  // Stata or SAS file).
  StatisticalInputs inputs;
  const ConvertedInput* converted = nullptr;
  if (auto problem = inputs.take(data_file, !arguments.choices.delin_code, converted)) {
    std::fprintf(stderr, "Error: %s\n", problem->c_str());
    return kDescribeFailed;
  }
  scripted::DescribeChoices choices = arguments.choices;
  if (converted != nullptr) {
    choices.delin_code = kComma;
    if (!converted->options_file.empty()) choices.header = true;
  }
  scripted::DataDescription description;
  if (const std::optional<std::string> problem = scripted::describe_data_file(
          inputs.engine_file(data_file), choices, description, arguments.columns)) {
    std::fprintf(stderr, "Error: %s\n", inputs.user_named(*problem).c_str());
    return kDescribeFailed;
  }
  if (converted != nullptr && !converted->options_file.empty()) {
    take_declared_types(*converted, arguments.columns, description);
  }
  print_description(data_file, description);

  // The options file appears whole under its name, or as the writer left it.
  StagedOutput output(options_file, {data_file});
  shell::SharedState state = options_state(data_file, options_file, description);
  state.options_save_name = output.path();
  TerminalSink sink(output);
  const bool written = summary::write_options_file(state, sink);
  if (!output.publish() || !written || sink.count() > 0) {
    std::fprintf(stderr, "Error: the options file %s was not written completely\n",
                 options_file.c_str());
    return kDescribeFailed;
  }
  std::printf("Options file written to %s; check it in the variable information editor.\n",
              options_file.c_str());
  return 0;
}

}  // namespace olvaren::cli
