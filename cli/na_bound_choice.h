// The valid value lower bound of an evaluation or its report. The summary
// statistics file does not hold it, so it comes from --na-bound, else from the
// options file of the true data (--options), else it is 0; a notice on the
// error output says which bound is used and why, so that data with valid values
// below 0 are not cut silently.
#ifndef OLVAREN_CLI_NA_BOUND_CHOICE_H
#define OLVAREN_CLI_NA_BOUND_CHOICE_H

#include <optional>
#include <string>

namespace olvaren::cli {

// The bound, after its notice; empty, after the options file's messages, when
// the options file cannot be read. command names the command in the notice.
[[nodiscard]] std::optional<double> chosen_na_bound(const std::string& command,
                                                    std::optional<double> given,
                                                    const std::string& options_file);

}  // namespace olvaren::cli

#endif
