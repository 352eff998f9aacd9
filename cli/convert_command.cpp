// olvaren convert: an SPSS, Stata or SAS file converted into a data file that
// the tools read, with its options file and the side file of its value labels.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "cli/commands.h"
#include "cli/staged_output.h"
#include "cli/terminal_text.h"
#include "workflow/common/output_guard.h"
#include "workflow/convert/conversion.h"
#include "workflow/convert/labels_file.h"
#include "workflow/convert/user_format_file.h"
#include "workflow/summary/file_names.h"

namespace olvaren::cli {
namespace {

constexpr int kUsageError = 2;
constexpr int kConvertFailed = 1;

void print_convert_usage(std::FILE* out) {
  std::fprintf(out,
               "usage: olvaren convert IN OUT [options]\n"
               "       olvaren convert --to sav|dta IN OUT [--options FILE] [--labels FILE]\n"
               "                       [--force]\n"
               "\n"
               "Converts an SPSS (.sav, .zsav), Stata (.dta), SAS (.sas7bdat) or SAS\n"
               "transport (.xpt) file into the comma-delimited data file OUT with a header\n"
               "line, and writes its options file and a side file of its value labels. The\n"
               "records are numbered in a first column \"record\" (unless --id); user-missing\n"
               "and system-missing values become missing; a variable declared nominal or\n"
               "ordinal, or one with value labels and no measurement level, becomes nominal\n"
               "or ordinal with its labelled values and the values it holds as its codes;\n"
               "every other numeric variable is continuous. String variables are left out\n"
               "(text cannot be evaluated) unless --code-strings. The file's weight\n"
               "variable (SPSS WEIGHT BY) is proposed as the weights. Nothing is written when\n"
               "the file cannot be read whole.\n"
               "\n"
               "options:\n"
               "  --options FILE   the options file (default: the part of OUT's name before\n"
               "                   its first \".\" followed by \"_ss_opt.txt\", beside it)\n"
               "  --labels FILE    the labels file (default: that part followed by\n"
               "                   \"_labels.csv\"); written only when the file has labels\n"
               "  --code-strings   code each string variable's values 1, 2, ... in sorted\n"
               "                   order, as nominal categories (their strings in the\n"
               "                   labels file)\n"
               "  --id             the file's first variable identifies the records (whole\n"
               "                   numbers, increasing): no record column is added\n"
               "  --force          replace output files that exist already\n"
               "  --help           show this text\n"
               "\n"
               "With --to, IN is a delimited data file (a perturbed or final file, say) and\n"
               "OUT the SPSS (sav; .zsav compressed) or Stata (dta) file written from it:\n"
               "the variables of IN's options file (--options, default as above from IN's\n"
               "name) with their names, types as SPSS measurement levels, the value labels\n"
               "of IN's labels file (--labels, default as above; left out when there is\n"
               "none), and every missing value as system-missing. A labelled value that is\n"
               "no category code of an SPSS variable is declared missing. Every column is\n"
               "written, the record column too: convert OUT again with --id.\n"
               "\n"
               "Exit status: 0 when the files were written, 1 when the file could not be\n"
               "converted, 2 for a bad command line.\n");
}

int usage_error(const std::string& message) {
  std::fprintf(stderr, "olvaren convert: %s\n(see 'olvaren convert --help')\n", message.c_str());
  return kUsageError;
}

struct ConvertArguments {
  convert::ConversionFiles files;
  convert::ConvertChoices choices;
  bool force = false;
  std::string to;  // the format written back; empty for a conversion into a data file
};

std::optional<std::string> parse_convert_arguments(int argc, char** argv,
                                                   ConvertArguments& arguments) {
  int positional = 0;
  for (int i = 0; i < argc; ++i) {
    const std::string_view option = argv[i];
    const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
    if (option.size() < 2 || option.substr(0, 2) != "--") {
      if (positional == 2) return "one input and one output only: '" + std::string(option) + "'";
      (positional++ == 0 ? arguments.files.source : arguments.files.data_file) = option;
    } else if (option == "--options" || option == "--labels") {
      if (value == nullptr || *value == '\0') return std::string(option) + " needs a file name";
      (option == "--options" ? arguments.files.options_file : arguments.files.labels_file) = value;
      ++i;
    } else if (option == "--to") {
      if (value == nullptr || *value == '\0') return "--to needs sav or dta";
      arguments.to = value;
      ++i;
    } else if (option == "--code-strings") {
      arguments.choices.code_strings = true;
    } else if (option == "--id") {
      arguments.choices.id_column = true;
    } else if (option == "--force") {
      arguments.force = true;
    } else {
      return "unknown option '" + std::string(option) + "'";
    }
  }
  if (positional < 2) return "IN and OUT are needed";
  if (!arguments.to.empty() && (arguments.choices.code_strings || arguments.choices.id_column)) {
    return "--code-strings and --id are for reading a file, not with --to";
  }
  return std::nullopt;
}

// Whether the outputs may be written: none of them the input or one another,
// and none that exists unless --force (says why not).
bool outputs_may_be_written(const ConvertArguments& arguments) {
  const convert::ConversionFiles& files = arguments.files;
  const std::string outputs[] = {files.data_file, files.options_file, files.labels_file};
  for (std::size_t k = 0; k < 3; ++k) {
    std::vector<std::string> others = {files.source};
    for (std::size_t j = 0; j < k; ++j) others.push_back(outputs[j]);
    if (const auto same = shell::input_named_by(outputs[k], others)) {
      std::fprintf(stderr, "Error: %s would be written over %s\n", outputs[k].c_str(),
                   others[*same].c_str());
      return false;
    }
    std::error_code ignored;
    if (!arguments.force && std::filesystem::exists(outputs[k], ignored)) {
      std::fprintf(stderr, "Error: %s exists already; give --force to replace it\n",
                   outputs[k].c_str());
      return false;
    }
  }
  return true;
}

const char* type_name(std::int32_t type) {
  return type == 2 ? "ordinal" : type == 3 ? "nominal" : "continuous";
}

void print_summary(const ConvertArguments& arguments, const convert::ConversionSummary& summary) {
  const convert::ConversionFiles& files = arguments.files;
  std::printf("%s: %lld records, %zu variables written to %s\n", files.source.c_str(),
              static_cast<long long>(summary.records), summary.plan.columns.size(),
              files.data_file.c_str());
  for (std::size_t c = 0; c < summary.plan.columns.size(); ++c) {
    const convert::OutputColumn& column = summary.plan.columns[c];
    std::string codes;
    for (const std::int32_t code : column.codes) {
      codes += (codes.empty() ? "" : " ") + std::to_string(code);
    }
    std::printf("  %4zu  %s  %s%s%s\n", c + 1, escaped(column.name).c_str(), type_name(column.type),
                codes.empty() ? "" : "  ", codes.c_str());
  }
  if (summary.plan.weights_column > 0) {
    std::printf("Weights: variable %d, the file's weight variable\n", summary.plan.weights_column);
  }
  for (const std::string& note : summary.plan.notes) {
    std::printf("Note: %s\n", escaped(note).c_str());
  }
  std::printf("Options file written to %s\n", files.options_file.c_str());
  if (summary.labels > 0) {
    std::printf("%zu value labels written to %s\n", summary.labels, files.labels_file.c_str());
  }
}

// convert --to: the data file IN, with its options and labels files, written
// back as OUT in the user's format.
int run_write_back(ConvertArguments& arguments) {
  convert::TargetFormat format{};
  const convert::ConversionFiles& given = arguments.files;
  if (auto problem = convert::target_format(arguments.to, given.data_file, format)) {
    return usage_error(*problem);
  }
  convert::WriteBackFiles files{given.source, given.options_file, given.labels_file,
                                given.data_file};
  const std::filesystem::path data(files.data_file);
  if (files.options_file.empty()) {
    files.options_file =
        (data.parent_path() / summary::default_names(data.filename().string()).options_file)
            .string();
  }
  if (files.labels_file.empty()) files.labels_file = convert::labels_file_name(files.data_file);
  const std::vector<std::string> inputs = {files.data_file, files.options_file, files.labels_file};
  if (const auto same = shell::input_named_by(files.target, inputs)) {
    std::fprintf(stderr, "Error: %s would be written over %s\n", files.target.c_str(),
                 inputs[*same].c_str());
    return kConvertFailed;
  }
  std::error_code ignored;
  if (!arguments.force && std::filesystem::exists(files.target, ignored)) {
    std::fprintf(stderr, "Error: %s exists already; give --force to replace it\n",
                 files.target.c_str());
    return kConvertFailed;
  }
  StagedOutput output(files.target, inputs);
  const std::string target = files.target;
  files.target = output.path();
  convert::WriteBackSummary summary;
  std::optional<std::string> problem = convert::write_user_format_file(files, format, summary);
  if (!problem && !output.publish()) problem = "cannot put " + target + " in place";
  if (problem) {
    std::fprintf(stderr, "Error: %s\n", escaped(output.final_named(*problem)).c_str());
    return kConvertFailed;
  }
  std::printf("%s: %lld records, %zu variables written to %s\n", files.data_file.c_str(),
              static_cast<long long>(summary.records), summary.variables, target.c_str());
  if (summary.labels > 0) {
    std::printf("%zu value labels from %s\n", summary.labels, files.labels_file.c_str());
  }
  if (summary.missing_codes > 0) {
    std::printf("%zu labelled values declared missing\n", summary.missing_codes);
  }
  for (const std::string& note : summary.notes) {
    std::printf("Note: %s\n", escaped(note).c_str());
  }
  return 0;
}

}  // namespace

int run_convert(int argc, char** argv) {
  for (int i = 0; i < argc; ++i) {
    if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
      print_convert_usage(stdout);
      return 0;
    }
  }
  ConvertArguments arguments;
  if (auto problem = parse_convert_arguments(argc, argv, arguments)) return usage_error(*problem);
  if (!arguments.to.empty()) return run_write_back(arguments);
  convert::ConversionFiles& files = arguments.files;
  const std::filesystem::path data(files.data_file);
  if (files.options_file.empty()) {
    files.options_file =
        (data.parent_path() / summary::default_names(data.filename().string()).options_file)
            .string();
  }
  if (files.labels_file.empty()) files.labels_file = convert::labels_file_name(files.data_file);
  if (!outputs_may_be_written(arguments)) return kConvertFailed;
  convert::ConversionSummary summary;
  if (auto problem = convert::convert_file(files, arguments.choices, summary)) {
    std::fprintf(stderr, "Error: %s\n", escaped(*problem).c_str());
    return kConvertFailed;
  }
  print_summary(arguments, summary);
  return 0;
}

}  // namespace olvaren::cli
