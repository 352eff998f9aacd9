// Texts the command-line tool prints: names from a data file with their control
// characters shown as escapes, and the system's reason added to a failed write.
#ifndef OLVAREN_CLI_TERMINAL_TEXT_H
#define OLVAREN_CLI_TERMINAL_TEXT_H

#include <string>
#include <string_view>

namespace olvaren::cli {

// text with each control character (below 32, and 127) written as \t, \r, \n or
// \xHH, so that a name cannot move the cursor or change the terminal's state.
[[nodiscard]] std::string escaped(std::string_view text);

// message, followed by ": " and the system's reason for error_number (errno
// saved right after the failed call); message alone for 0.
[[nodiscard]] std::string with_system_reason(const std::string& message, int error_number);

}  // namespace olvaren::cli

#endif
