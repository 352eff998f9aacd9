// A program run by the tests as a user runs it from a shell.
#ifndef OLVAREN_TESTS_SUPPORT_COMMAND_RUN_H
#define OLVAREN_TESTS_SUPPORT_COMMAND_RUN_H

#include <string>

namespace olvaren::testing {

struct CommandRun {
  int status = -1;     // the exit status; -1 when the command did not exit normally
  std::string output;  // what it wrote on its standard output
};

// Runs command through the shell and waits for it to end.
[[nodiscard]] CommandRun run_command(const std::string& command);

#ifdef OLVAREN_CLI_PATH
// The olvaren tool with arguments; the output holds its error output as well.
[[nodiscard]] inline CommandRun olvaren(const std::string& arguments) {
  return run_command(std::string(OLVAREN_CLI_PATH) + " " + arguments + " 2>&1");
}
#endif

}  // namespace olvaren::testing

#endif
