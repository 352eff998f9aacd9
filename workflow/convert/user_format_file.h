// A delimited data file written back as an SPSS or Stata file through
// ReadStat's writer, so that a method that runs in another statistics package
// can read a perturbed or final file: the variables under the names of its
// options file, SPSS measurement levels from their types, value labels from
// the labels side file, and every missing value (no number, or below the
// valid value lower bound) as system-missing.
#ifndef OLVAREN_WORKFLOW_CONVERT_USER_FORMAT_FILE_H
#define OLVAREN_WORKFLOW_CONVERT_USER_FORMAT_FILE_H

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace olvaren::convert {

enum class TargetFormat {
  kSpss,            // .sav, its records compressed by bytes
  kSpssCompressed,  // .zsav
  kStata,           // .dta, version 118
};

// The format that --to names ("sav" or "dta") for the output file out (an
// SPSS output ending in .zsav is compressed); a message when the name is
// neither, or out's ending names another format.
[[nodiscard]] std::optional<std::string> target_format(const std::string& name,
                                                       const std::string& out,
                                                       TargetFormat& format);

struct WriteBackFiles {
  std::string data_file;
  std::string options_file;
  std::string labels_file;  // read only when it exists
  std::string target;
};

struct WriteBackSummary {
  std::int64_t records = 0;
  std::size_t variables = 0;
  std::size_t labels = 0;          // value labels written
  std::size_t missing_codes = 0;   // labelled values declared missing (SPSS)
  std::vector<std::string> notes;  // what was left out, and why
};

// Writes files.target; a message naming the file at fault when the options
// file, the labels file or the data file cannot be read as described, or the
// target cannot be written. The target is removed again then, unless it was
// there before.
[[nodiscard]] std::optional<std::string> write_user_format_file(const WriteBackFiles& files,
                                                                TargetFormat format,
                                                                WriteBackSummary& summary);

}  // namespace olvaren::convert

#endif
