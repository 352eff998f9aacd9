// The data files of a command that the engines cannot read as they are: SPSS
// (.sav, .zsav), Stata (.dta) and SAS (.sas7bdat, .xpt) files, and files
// separated by semicolons (mostly with decimal commas). Each is converted once
// into a temporary folder, which goes with the object on every path; the
// command then reads the converted file, and its messages name the user's.
#ifndef OLVAREN_CLI_STATISTICAL_INPUTS_H
#define OLVAREN_CLI_STATISTICAL_INPUTS_H

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "workflow/convert/conversion.h"

namespace olvaren::cli {

struct ConvertedInput {
  std::string user_file;               // as the user named it
  std::string data_file;               // the comma-delimited file with a header line
  std::string options_file;            // its options file; empty for a semicolon-separated file
  convert::ConversionSummary summary;  // of an SPSS, Stata or SAS file
};

class StatisticalInputs {
 public:
  StatisticalInputs() = default;
  StatisticalInputs(const StatisticalInputs&) = delete;
  StatisticalInputs& operator=(const StatisticalInputs&) = delete;
  ~StatisticalInputs();

  // The conversion of path, made on its first call and printed in one line;
  // nothing when path needs none (semicolon files are looked for only when
  // look_for_semicolons). A message naming path when it cannot be converted.
  [[nodiscard]] std::optional<std::string> take(const std::string& path, bool look_for_semicolons,
                                                const ConvertedInput*& converted);

  // path, or the file the engines read in its place once it was converted.
  [[nodiscard]] std::string engine_file(const std::string& path) const;

  // text with every converted file's name replaced by the user's.
  [[nodiscard]] std::string user_named(std::string text) const;

  // The first disagreement in the variables (names, types, declared codes)
  // of the SPSS, Stata and SAS files converted, naming the files; nothing when
  // they agree.
  [[nodiscard]] std::optional<std::string> variables_disagree() const;

 private:
  [[nodiscard]] std::optional<std::string> make_folder();

  std::filesystem::path folder_;
  std::vector<std::unique_ptr<ConvertedInput>> inputs_;
};

}  // namespace olvaren::cli

#endif
