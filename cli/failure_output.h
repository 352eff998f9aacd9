// How the commands print a failure: the tool's message for the error pair, as
// the forms show it, and under it the sentence that explains it in plain words,
// on the error output after what the standard output holds so far.
#ifndef OLVAREN_CLI_FAILURE_OUTPUT_H
#define OLVAREN_CLI_FAILURE_OUTPUT_H

#include <string>

namespace olvaren::cli {

// The message, then the explanation when there is one, each on a line of its own.
void print_failure(const std::string& message, const std::string& explanation);

// A message and its explanation as the lines of one text.
[[nodiscard]] std::string with_explanation(const std::string& message,
                                           const std::string& explanation);

// A notice on the error output, after what the standard output holds so far.
void print_notice(const std::string& text);

}  // namespace olvaren::cli

#endif
