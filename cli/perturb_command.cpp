// olvaren perturb: writes a perturbed copy of a true data file, with errors and
// missing values put in by known models, and the log of every cell it changed.
#include <charconv>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/commands.h"
#include "cli/staged_output.h"
#include "cli/statistical_inputs.h"
#include "cli/terminal_text.h"
#include "workflow/common/output_guard.h"
#include "workflow/perturb/data_rewrite.h"
#include "workflow/perturb/perturbation_log.h"
#include "workflow/perturb/state_layout.h"
#include "workflow/summary/file_names.h"

namespace olvaren::cli {
namespace {

constexpr int kUsageError = 2;
constexpr int kPerturbFailed = 1;

void print_perturb_usage(std::FILE* out) {
  std::fprintf(out,
               "usage: olvaren perturb TRUE --out PERTURBED --seed S [models] [options]\n"
               "\n"
               "Writes PERTURBED, a copy of the true data file TRUE with errors and missing\n"
               "values put in by the models asked for, and the perturbation log: CSV with the\n"
               "heading record,variable,true_value,perturbed_value,error_kind and one row per\n"
               "changed cell in record then variable order (record: the identifier in column\n"
               "1 as TRUE writes it; a missing perturbed value empty). PERTURBED keeps TRUE's\n"
               "bytes (header line, delineators, line ends, record order, identifiers) except\n"
               "in the changed fields. The variables, their types and codes, the delineator,\n"
               "the header line, the records, the valid value lower bound and the weights come\n"
               "from TRUE's options file. Column 1 and the weights are never changed.\n"
               "\n"
               "models, each with RATES: one rate from 0 to 1 for every variable the model\n"
               "applies to (variables of other types are passed over), or NAME=RATE,... for\n"
               "the variables named (a variable of another type is refused):\n"
               "  --missing RATES         missing completely at random (missing_mcar)\n"
               "  --missing-mar RATES     missing at random (missing_mar): a record's chance\n"
               "                          is 2·RATE·rank/(n+1), rank from 1 for the smallest\n"
               "                          value of --mar-by among the n records that have one\n"
               "                          (RATE at most 0.5; RATE where it is missing)\n"
               "  --noise-relative RATES  p = t·(1 + sd·z), sd from --relative-sd (0.1)\n"
               "  --noise-absolute RATES  p = t + sd·z, sd from --absolute-sd (1)\n"
               "  --unit-10 RATES, --unit-100 RATES, --unit-1000 RATES   p = t·10, 100, 1000\n"
               "  --sign RATES            p = -t\n"
               "  --digit-swap RATES      two neighbouring digits of a whole number swapped\n"
               "  --typing RATES          one digit of a whole number replaced by another\n"
               "  --misclassify RATES     another code of the variable's categories: any for\n"
               "                          a nominal variable, a neighbour in the list for an\n"
               "                          ordinal one (misclassification)\n"
               "  --outlier RATES         p = t ± factor·sd(variable), factor from\n"
               "                          --outlier-factor (5)\n"
               "  --rounding RATES        t rounded to a multiple of --round-to (10)\n"
               "Missing values go into variables of every type, misclassification into\n"
               "ordinal and nominal ones, every other model into continuous ones. z is an\n"
               "approximately normal draw (twelve uniforms summed, minus 6); a changed value\n"
               "keeps the decimals of the true one. Each cell draws one uniform, which picks\n"
               "at most one of its variable's models (their rates, missing_mar's counting\n"
               "twice, may add up to 1 at most), so a cell gets one error at most. A cell\n"
               "whose value is missing, below the valid value lower bound or not a plain\n"
               "decimal number, or which the model picked cannot change (a sign error of 0),\n"
               "is left as it is and not logged. The same seed gives the same files on every\n"
               "platform.\n"
               "\n"
               "options:\n"
               "  --out PERTURBED       the perturbed data file (needed)\n"
               "  --seed S              the seed of the random stream, a whole number from 0\n"
               "                        to 18446744073709551615 (needed)\n"
               "  --options FILE        TRUE's options file (default: TRUE's base name\n"
               "                        followed by _ss_opt.txt, beside it)\n"
               "  --log LOG             the perturbation log (default: PERTURBED's base name\n"
               "                        followed by _log.csv, beside it)\n"
               "  --mar-by VARIABLE     the variable whose rank drives --missing-mar\n"
               "  --relative-sd X, --absolute-sd X, --outlier-factor X\n"
               "                        the sizes of the noise and the outliers\n"
               "  --round-to B          a power of ten: 0.1, 1, 10, 100, ... (default 10)\n"
               "  --force               replace PERTURBED even when no perturbation log lies\n"
               "                        under LOG (by default only a file with its log is\n"
               "                        replaced)\n"
               "  --help                show this text\n"
               "\n"
               "Exit status: 0 when both files were written, 1 when TRUE or its options file\n"
               "could not be used or an output not written, 2 for a bad command line.\n");
}

int usage_error(const std::string& message) {
  std::fprintf(stderr, "olvaren perturb: %s\n(see 'olvaren perturb --help')\n", message.c_str());
  return kUsageError;
}

struct PerturbArguments {
  std::string true_file;
  std::string perturbed_file;
  std::string options_file;
  std::string log_file;
  perturb::PerturbPlan plan;
  bool seeded = false;
  bool force = false;
};

std::optional<double> positive_number(const char* text) {
  double value = 0.0;
  const std::string_view view = text;
  const auto [end, error] = std::from_chars(view.data(), view.data() + view.size(), value);
  if (error != std::errc() || end != view.data() + view.size() || !(value > 0.0) || value > 1e300) {
    return std::nullopt;
  }
  return value;
}

// The exponent of a power of ten written as 1, 10, 100, ... or 0.1, 0.01, ...
std::optional<int> power_of_ten_exponent(std::string_view text) {
  if (text.size() > 1 && text.substr(0, 2) == "0.") {
    const std::size_t one = text.find_first_not_of('0', 2);
    if (one == std::string_view::npos || text.substr(one) != "1" || one > 16) return std::nullopt;
    return -static_cast<int>(one - 1);
  }
  if (text.empty() || text[0] != '1' || text.size() > 16 ||
      text.find_first_not_of('0', 1) != std::string_view::npos) {
    return std::nullopt;
  }
  return static_cast<int>(text.size() - 1);
}

// A size option's value; a message when it is not usable, nothing for another option.
std::optional<std::string> take_size(std::string_view option, const char* text,
                                     perturb::ModelSizes& sizes, bool& taken) {
  taken = true;
  double* size = option == "--relative-sd"      ? &sizes.relative_sd
                 : option == "--absolute-sd"    ? &sizes.absolute_sd
                 : option == "--outlier-factor" ? &sizes.outlier_factor
                                                : nullptr;
  if (size != nullptr) {
    const std::optional<double> value = text == nullptr ? std::nullopt : positive_number(text);
    if (!value) return std::string(option) + " needs a number above 0";
    *size = *value;
    return std::nullopt;
  }
  if (option == "--round-to") {
    const std::optional<int> exponent =
        text == nullptr ? std::nullopt : power_of_ten_exponent(text);
    if (!exponent) return "--round-to needs a power of ten: 0.1, 1, 10, 100, ...";
    sizes.round_exponent = *exponent;
    return std::nullopt;
  }
  taken = false;
  return std::nullopt;
}

// The field of an option that names a file or variable; null for any other.
std::string* named_option(std::string_view option, PerturbArguments& arguments) {
  if (option == "--out") return &arguments.perturbed_file;
  if (option == "--options") return &arguments.options_file;
  if (option == "--log") return &arguments.log_file;
  if (option == "--mar-by") return &arguments.plan.mar_by;
  return nullptr;
}

// --seed and its number.
std::optional<std::string> take_seed(const char* value, PerturbArguments& arguments) {
  const std::string_view text = value == nullptr ? "" : value;
  const auto [end, error] =
      std::from_chars(text.data(), text.data() + text.size(), arguments.plan.seed);
  if (text.empty() || error != std::errc() || end != text.data() + text.size()) {
    return "--seed needs a whole number from 0 to 18446744073709551615";
  }
  arguments.seeded = true;
  return std::nullopt;
}

// A model's option and its rates; asked holds the models given so far.
std::optional<std::string> take_model(std::string_view option, perturb::ErrorKind kind,
                                      const char* value, std::vector<perturb::ErrorKind>& asked,
                                      PerturbArguments& arguments) {
  for (const perturb::ErrorKind known : asked) {
    if (known == kind) return std::string(option) + " is given twice";
  }
  asked.push_back(kind);
  perturb::ModelRequest request;
  if (auto problem = perturb::read_model_rates(kind, value == nullptr ? "" : value, request)) {
    return problem;
  }
  arguments.plan.models.push_back(request);
  return std::nullopt;
}

std::optional<std::string> parse_arguments(int argc, char** argv, PerturbArguments& arguments) {
  std::vector<perturb::ErrorKind> asked;
  for (int i = 0; i < argc; ++i) {
    const std::string_view option = argv[i];
    const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
    bool taken = false;
    if (option.size() < 2 || option.substr(0, 2) != "--") {
      if (!arguments.true_file.empty())
        return "one true data file only: '" + std::string(option) + "'";
      arguments.true_file = option;
      continue;
    }
    if (option == "--force") {
      arguments.force = true;
      continue;
    }
    ++i;
    if (std::string* field = named_option(option, arguments)) {
      if (value == nullptr || *value == '\0') return std::string(option) + " needs a name";
      *field = value;
    } else if (option == "--seed") {
      if (auto problem = take_seed(value, arguments)) return problem;
    } else if (const std::optional<perturb::ErrorKind> kind = perturb::kind_from_option(option)) {
      if (auto problem = take_model(option, *kind, value, asked, arguments)) return problem;
    } else if (auto problem = take_size(option, value, arguments.plan.sizes, taken)) {
      return problem;
    } else if (!taken) {
      return "unknown option '" + std::string(option) + "'";
    }
  }
  if (arguments.true_file.empty()) return "TRUE, the true data file, is needed";
  if (arguments.perturbed_file.empty()) return "--out PERTURBED is needed";
  if (!arguments.seeded) return "--seed S is needed, so that the perturbation can be repeated";
  if (arguments.plan.models.empty()) return "no error model asked for (for example --missing 0.05)";
  return std::nullopt;
}

// The name beside path made of the part of its name before the first "." and ending.
std::string beside(const std::string& path, const char* ending) {
  const std::filesystem::path file(path);
  const std::string name = file.filename().string();
  return (file.parent_path() / (name.substr(0, name.find('.')) + ending)).string();
}

// Why an output may not be written: it names an input or the other output, the
// log's name holds something else, or PERTURBED exists without a log beside it.
std::optional<std::string> outputs_refused(const PerturbArguments& arguments) {
  const std::vector<std::string> inputs = {arguments.true_file, arguments.options_file};
  for (const std::string* output : {&arguments.perturbed_file, &arguments.log_file}) {
    if (const std::optional<std::size_t> input = shell::input_named_by(*output, inputs)) {
      return *output + " would be written over the input " + inputs[*input];
    }
  }
  if (shell::input_named_by(arguments.log_file, {arguments.perturbed_file})) {
    return "the perturbation log and the perturbed data file are one file; give another --log";
  }
  if (shell::holds_other_than(arguments.log_file, perturb::kLogHeading)) {
    return arguments.log_file +
           " exists and is no perturbation log; choose another --log or remove it";
  }
  std::error_code ignored;
  const bool earlier_log = std::filesystem::exists(arguments.log_file, ignored) &&
                           !shell::holds_other_than(arguments.log_file, perturb::kLogHeading);
  if (!arguments.force && !earlier_log &&
      std::filesystem::exists(arguments.perturbed_file, ignored)) {
    return arguments.perturbed_file + " exists and no perturbation log lies under " +
           arguments.log_file + "; give --force to replace it or --out for another name";
  }
  return std::nullopt;
}

}  // namespace

int run_perturb(int argc, char** argv) {
  for (int i = 0; i < argc; ++i) {
    if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
      print_perturb_usage(stdout);
      return 0;
    }
  }
  PerturbArguments arguments;
  if (auto problem = parse_arguments(argc, argv, arguments)) return usage_error(*problem);
  const bool options_given = !arguments.options_file.empty();
  if (!options_given) {
    const std::filesystem::path true_path(arguments.true_file);
    arguments.options_file = (true_path.parent_path() /
                              summary::default_names(true_path.filename().string()).options_file)
                                 .string();
  }
  if (arguments.log_file.empty()) arguments.log_file = beside(arguments.perturbed_file, "_log.csv");
  if (auto problem = outputs_refused(arguments)) {
    std::fprintf(stderr, "Error: %s\n", problem->c_str());
    return kPerturbFailed;
  }
  // An SPSS, Stata or SAS file, or a semicolon file, is perturbed in its
  // conversion: the perturbed data are then comma-delimited with a header line.
  StatisticalInputs statistical;
  const ConvertedInput* converted = nullptr;
  if (auto problem = statistical.take(arguments.true_file, true, converted)) {
    std::fprintf(stderr, "Error: %s\n", escaped(*problem).c_str());
    return kPerturbFailed;
  }
  const std::string user_true_file = arguments.true_file;
  if (converted != nullptr) {
    arguments.true_file = converted->data_file;
    if (!options_given && !converted->options_file.empty()) {
      arguments.options_file = converted->options_file;
    }
  }
  perturb::DataLayout layout;
  if (auto problem = perturb::read_layout(arguments.options_file, layout)) {
    std::fprintf(stderr, "Error: %s\n", escaped(statistical.user_named(*problem)).c_str());
    return kPerturbFailed;
  }

  const std::vector<std::string> inputs = {user_true_file, arguments.true_file,
                                           arguments.options_file};
  StagedOutput perturbed(arguments.perturbed_file, inputs);
  StagedOutput log(arguments.log_file, inputs);
  perturb::PerturbCounts counts;
  std::optional<std::string> problem = perturb::perturb_data_file(
      arguments.true_file, layout, arguments.plan, perturbed.path(), log.path(), counts);
  if (!problem && !(perturbed.publish() && log.publish())) {
    problem = "cannot put " + arguments.perturbed_file + " and " + arguments.log_file +
              " in place: " + std::strerror(errno);
  }
  if (problem) {
    std::fprintf(
        stderr, "Error: %s\n",
        escaped(statistical.user_named(log.final_named(perturbed.final_named(*problem)))).c_str());
    return kPerturbFailed;
  }
  std::int64_t cells = 0;
  std::string kinds;
  for (int k = 0; k < perturb::kErrorKinds; ++k) {
    const std::int64_t n = counts.by_kind[static_cast<std::size_t>(k)];
    if (n == 0) continue;
    cells += n;
    kinds += std::string(kinds.empty() ? "" : ", ") +
             perturb::kind_word(static_cast<perturb::ErrorKind>(k)) + " " + std::to_string(n);
  }
  std::printf("Perturbed %lld cells of %lld records%s%s%s\n", static_cast<long long>(cells),
              static_cast<long long>(counts.records), kinds.empty() ? "" : " (", kinds.c_str(),
              kinds.empty() ? "" : ")");
  std::printf("Perturbed data written to %s, its log to %s\n", arguments.perturbed_file.c_str(),
              arguments.log_file.c_str());
  return 0;
}

}  // namespace olvaren::cli
