// A differences file checked the way the evaluation reads it, before the report
// draws from it: a file the evaluation refuses gets the evaluation's message.
#ifndef OLVAREN_WORKFLOW_REPORT_DIFFERENCES_CHECK_H
#define OLVAREN_WORKFLOW_REPORT_DIFFERENCES_CHECK_H

#include <optional>
#include <string>

namespace olvaren::report {

// Which of the evaluation's two differences files a file is.
enum class DifferencesKind { kPerturbed, kImputed };

// Reads the header and every stated difference of path with the evaluation
// engine's reader. A message naming the file and the evaluation's explanation
// (a file cut short, a count that the lines do not hold, an unreadable line)
// when the evaluation would refuse it.
[[nodiscard]] std::optional<std::string> check_differences_file(const std::string& path,
                                                                DifferencesKind kind);

}  // namespace olvaren::report

#endif
