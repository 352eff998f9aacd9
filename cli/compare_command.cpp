// olvaren compare: compares a Base file with an Edits file through df_comp's
// engine and says how many differences it wrote and where.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

#include "cli/command_arguments.h"
#include "cli/commands.h"
#include "cli/failure_output.h"
#include "engine/common/input_file.h"
#include "engine/common/line_reader.h"
#include "engine/common/records.h"
#include "engine/common/requests.h"
#include "engine/engine_calls.h"
#include "workflow/comparison/compare_messages.h"
#include "workflow/comparison/diff_file_name.h"

namespace olvaren::cli {
namespace {

constexpr int kUsageError = 2;
constexpr int kComparisonFailed = 1;
constexpr std::int32_t kFreeFormat = -1;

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
               "                      line ends included); default free\n"
               "  --base-delin D      delineator of BASE alone\n"
               "  --edits-delin D     delineator of EDITS alone\n"
               "  --header            both files start with a header line\n"
               "  --base-header       BASE starts with a header line\n"
               "  --edits-header      EDITS starts with a header line\n"
               "  --base-na X         free format: a BASE value equal to X is missing\n"
               "                      (default 0)\n"
               "  --edits-na X        free format: an EDITS value equal to X is missing\n"
               "                      (default 0)\n"
               "  --match-first       column 1 is a record key that must agree in both files\n"
               "  --out DIFF          differences file (the same as the DIFF argument)\n"
               "  --mode M            true-perturbed (default) or perturbed-imputed: names\n"
               "                      the default differences file, the part of BASE's name\n"
               "                      before its first \".\" followed by \"_pert_res.txt\" or\n"
               "                      \"_imp_res.txt\", beside BASE\n"
               "  --help              show this text\n"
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
  std::int32_t base_delin = kFreeFormat;
  std::int32_t edits_delin = kFreeFormat;
  bool base_header = false;
  bool edits_header = false;
  double base_na = 0.0;
  double edits_na = 0.0;
  bool match_first = false;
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
  arguments.base_file = positional[0];
  arguments.edits_file = positional[1];
  if (positional_count == 3) {
    if (!arguments.diff_file.empty()) return "the differences file is given twice";
    arguments.diff_file = positional[2];
  }
  return std::nullopt;
}

// Fields of a data line as the user sees them: for the blank delineator and
// free format the runs of non-blank text, otherwise the delineators plus one.
std::int32_t count_fields(Line line, std::int32_t delin) {
  if (delin == kTab || delin == kComma) {
    if (mask_quoted(line.text, line.length, delin) != 0) return 0;
    std::int64_t fields = 1;
    const char delimiter = delineator_char(delin);
    for (std::size_t i = 0; i < line.length; ++i) fields += line.text[i] == delimiter ? 1 : 0;
    return fields > std::numeric_limits<std::int32_t>::max()
               ? std::numeric_limits<std::int32_t>::max()
               : static_cast<std::int32_t>(fields);
  }
  if (delin == kBlank) (void)mask_quoted(line.text, line.length, delin);
  std::int32_t fields = 0;
  bool in_field = false;
  for (std::size_t i = 0; i < line.length; ++i) {
    const char c = line.text[i];
    const bool blank =
        c == ' ' || (delin != kBlank && (c == '\t' || c == '\r' || c == '\v' || c == '\f'));
    if (!blank && !in_field && fields < std::numeric_limits<std::int32_t>::max()) ++fields;
    in_field = !blank;
  }
  return fields;
}

// Takes the records (data lines up to the last non-empty one) and variables
// (fields of the first data line) from the Base file when they are not given.
// False when the Base file cannot be read; the comparison then reports it.
bool take_shape_from_base(CompareArguments& arguments) {
  InputFile file;
  if (!file.open(arguments.base_file.c_str())) return false;
  LineReader reader(file.get());
  Line line;
  if (arguments.base_header && reader.next_line(line) != ReadStatus::kOk) return false;
  std::int64_t lines = 0;
  std::int64_t data_lines = 0;
  std::int32_t fields = 0;
  while (reader.next_line(line) == ReadStatus::kOk) {
    ++lines;
    if (lines == 1 && !arguments.vars) fields = count_fields(line, arguments.base_delin);
    if (line.length > 0) data_lines = lines;
    if (arguments.records) break;
  }
  if (!arguments.records) {
    arguments.records =
        static_cast<std::int32_t>(data_lines > std::numeric_limits<std::int32_t>::max()
                                      ? std::numeric_limits<std::int32_t>::max()
                                      : data_lines);
  }
  if (!arguments.vars) arguments.vars = fields;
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
  if (!arguments.records || !arguments.vars) {
    const bool had_records = arguments.records.has_value();
    const bool had_vars = arguments.vars.has_value();
    if (take_shape_from_base(arguments)) {
      if (!had_records) {
        std::printf("Took %d records from the data lines of %s\n", *arguments.records,
                    arguments.base_file.c_str());
      }
      if (!had_vars) {
        std::printf("Took %d variables from the first data line of %s\n", *arguments.vars,
                    arguments.base_file.c_str());
      }
    }
  }

  ComparisonRequest request;
  request.base_file = arguments.base_file.c_str();
  request.edits_file = arguments.edits_file.c_str();
  request.diff_file = arguments.diff_file.c_str();
  request.num_records = arguments.records.value_or(0);
  request.num_vars = arguments.vars.value_or(0);
  request.base_header = arguments.base_header ? 1 : 0;
  request.base_delin = arguments.base_delin;
  request.base_na_value = arguments.base_na;
  request.edits_header = arguments.edits_header ? 1 : 0;
  request.edits_delin = arguments.edits_delin;
  request.edits_na_value = arguments.edits_na;
  request.match_first = arguments.match_first ? 1 : 0;

  std::int32_t num_edits = 0;
  const ErrorPair outcome = call_df_comp(request, num_edits);
  if (!outcome.ok()) {
    print_failure(
        comparison::compare_error_message(outcome.code, outcome.item, arguments.diff_file),
        comparison::compare_explanation(outcome.code, outcome.item,
                                        compare_facts(request, outcome.code, outcome.item)));
    return kComparisonFailed;
  }
  std::printf("%d %s written to %s\n", num_edits, num_edits == 1 ? "difference" : "differences",
              arguments.diff_file.c_str());
  return 0;
}

}  // namespace olvaren::cli
