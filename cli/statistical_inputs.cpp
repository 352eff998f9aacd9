#include "cli/statistical_inputs.h"

#include <algorithm>
#include <cstdio>
#include <initializer_list>
#include <random>
#include <string>
#include <string_view>

#include "cli/terminal_text.h"
#include "workflow/convert/labels_file.h"
#include "workflow/shape/european_csv.h"
#include "workflow/summary/file_names.h"

namespace olvaren::cli {
namespace {

// The pieces of a message one after another.
std::string joined(std::initializer_list<std::string_view> pieces) {
  std::string text;
  for (const std::string_view piece : pieces) text += piece;
  return text;
}

// A variable as the file declares it, for the agreement of the files of one
// evaluation: the values its file holds differ by design (errors, imputations),
// so its codes are its labelled values, not the values seen.
struct DeclaredVariable {
  std::string name;
  std::string kind;  // continuous, ordinal, nominal or text
  std::vector<double> codes;
};

std::vector<DeclaredVariable> declared_variables(const convert::ConversionSummary& summary) {
  std::vector<DeclaredVariable> declared;
  const convert::SourceDescription& description = summary.description;
  for (const convert::OutputColumn& column : summary.plan.columns) {
    DeclaredVariable variable;
    variable.name = column.name;
    if (column.source >= 0) {
      const convert::SourceVariable& source =
          description.variables[static_cast<std::size_t>(column.source)];
      const auto set = description.label_sets.find(source.label_set);
      const bool labelled = set != description.label_sets.end();
      variable.kind = source.text                                    ? "text"
                      : source.measure == convert::Measure::kOrdinal ? "ordinal"
                      : source.measure == convert::Measure::kNominal ||
                              (source.measure == convert::Measure::kUnknown && labelled)
                          ? "nominal"
                          : "continuous";
      if (labelled) {
        for (const convert::ValueLabel& label : set->second) variable.codes.push_back(label.value);
        std::sort(variable.codes.begin(), variable.codes.end());
      }
    }
    declared.push_back(std::move(variable));
  }
  return declared;
}

std::string codes_text(const std::vector<double>& codes) {
  if (codes.empty()) return "no codes";
  std::string text = "the codes";
  for (const double code : codes) {
    char number[32];
    std::snprintf(number, sizeof number, " %.15g", code);
    text += number;
  }
  return text;
}

// The first difference of b's variables from a's, in words; nothing when none.
std::optional<std::string> first_difference(const ConvertedInput& a, const ConvertedInput& b) {
  const std::vector<DeclaredVariable> first = declared_variables(a.summary);
  const std::vector<DeclaredVariable> second = declared_variables(b.summary);
  const std::string in_a = " in " + a.user_file;
  const std::string in_b = " in " + b.user_file;
  for (std::size_t v = 0; v < std::min(first.size(), second.size()); ++v) {
    const DeclaredVariable& x = first[v];
    const DeclaredVariable& y = second[v];
    const std::string column = "column " + std::to_string(v + 1);
    if (x.name != y.name) {
      return joined({column, " is '", x.name, "'", in_a, " but '", y.name, "'", in_b});
    }
    if (x.kind != y.kind)
      return joined({"'", x.name, "' is ", x.kind, in_a, " but ", y.kind, in_b});
    if (x.codes != y.codes) {
      return joined(
          {"'", x.name, "' has ", codes_text(x.codes), in_a, " but ", codes_text(y.codes), in_b});
    }
  }
  if (first.size() != second.size()) {
    return a.user_file + " has " + std::to_string(first.size()) + " columns but " + b.user_file +
           " has " + std::to_string(second.size());
  }
  return std::nullopt;
}

void replace_all(std::string& text, const std::string& from, const std::string& to) {
  if (from.empty()) return;
  for (std::size_t at = text.find(from); at != std::string::npos;
       at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
}

#ifndef _WIN32
void print_conversion(const ConvertedInput& input, convert::SourceFormat format) {
  std::printf("Read %s (%s) through its conversion: %lld records, %zu columns\n",
              input.user_file.c_str(), convert::format_name(format),
              static_cast<long long>(input.summary.records), input.summary.plan.columns.size());
  for (const std::string& note : input.summary.plan.notes) {
    std::printf("Note: %s\n", escaped(note).c_str());
  }
}
#endif

}  // namespace

StatisticalInputs::~StatisticalInputs() {
  if (folder_.empty()) return;
  std::error_code ignored;
  std::filesystem::remove_all(folder_, ignored);
}

std::optional<std::string> StatisticalInputs::make_folder() {
  if (!folder_.empty()) return std::nullopt;
  std::error_code failed;
  const std::filesystem::path base = std::filesystem::temp_directory_path(failed);
  if (failed) return "no folder for temporary files: " + failed.message();
  std::random_device seed;
  std::mt19937_64 random(seed());
  for (int attempt = 0; attempt < 100; ++attempt) {
    char name[40];
    std::snprintf(name, sizeof name, "olvaren-%016llx", static_cast<unsigned long long>(random()));
    if (std::filesystem::create_directory(base / name, failed)) {
      folder_ = base / name;
      return std::nullopt;
    }
    if (failed) break;
  }
  return "cannot create a temporary folder in " + base.string() +
         (failed ? ": " + failed.message() : std::string());
}

std::optional<std::string> StatisticalInputs::take(const std::string& path,
                                                   bool look_for_semicolons,
                                                   const ConvertedInput*& converted) {
  converted = nullptr;
  for (const auto& input : inputs_) {
    if (input->user_file == path) {
      converted = input.get();
      return std::nullopt;
    }
  }
  // Only a regular file is looked into: a pipe read here would be empty for
  // the command, and one without a writer would wait for ever.
  std::error_code not_there;
  if (!std::filesystem::is_regular_file(path, not_there)) return std::nullopt;
#ifndef _WIN32
  const std::optional<convert::SourceFormat> format = convert::source_format(path);
#else
  const std::optional<convert::SourceFormat> format;  // ReadStat is not in this build
#endif
  const std::optional<shape::EuropeanLayout> layout =
      format || !look_for_semicolons ? std::nullopt : shape::european_file(path);
  if (!format && !layout) return std::nullopt;
  if (auto problem = make_folder()) return "cannot convert " + path + ": " + *problem;
  // Each conversion in a folder of its own, under the user's name.
  const std::filesystem::path folder = folder_ / std::to_string(inputs_.size() + 1);
  std::error_code failed;
  std::filesystem::create_directory(folder, failed);
  if (failed) return "cannot convert " + path + ": " + failed.message();
  auto input = std::make_unique<ConvertedInput>();
  input->user_file = path;
  const std::string stem = std::filesystem::path(path).stem().string();
  input->data_file = (folder / (stem.empty() ? "data.csv" : stem + ".csv")).string();
  if (layout) {
    if (auto problem = shape::convert_european_file(path, input->data_file, *layout)) {
      return problem;
    }
    std::printf("%s\n", escaped(shape::european_words(path, *layout)).c_str());
  } else {
#ifndef _WIN32
    convert::ConversionFiles files;
    files.source = path;
    files.data_file = input->data_file;
    files.options_file = (folder / summary::default_names(stem + ".csv").options_file).string();
    files.labels_file = convert::labels_file_name(files.data_file);
    if (auto problem = convert::convert_file(files, convert::ConvertChoices{}, input->summary)) {
      return problem;
    }
    input->options_file = files.options_file;
    print_conversion(*input, *format);
#endif
  }
  inputs_.push_back(std::move(input));
  converted = inputs_.back().get();
  return std::nullopt;
}

std::string StatisticalInputs::engine_file(const std::string& path) const {
  for (const auto& input : inputs_) {
    if (input->user_file == path) return input->data_file;
  }
  return path;
}

std::string StatisticalInputs::user_named(std::string text) const {
  for (const auto& input : inputs_) {
    replace_all(text, input->data_file, input->user_file);
    replace_all(text, input->options_file, input->user_file);
  }
  return text;
}

std::optional<std::string> StatisticalInputs::variables_disagree() const {
  const ConvertedInput* first = nullptr;
  for (const auto& input : inputs_) {
    if (input->options_file.empty()) continue;
    if (first == nullptr) {
      first = input.get();
    } else if (auto difference = first_difference(*first, *input)) {
      return "the data files do not agree in their variables: " + *difference;
    }
  }
  return std::nullopt;
}

}  // namespace olvaren::cli
