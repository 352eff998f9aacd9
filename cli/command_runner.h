// The command runner of the command-line tool: the command named by the first
// argument, run with the rest.
#ifndef OLVAREN_CLI_COMMAND_RUNNER_H
#define OLVAREN_CLI_COMMAND_RUNNER_H

namespace olvaren::cli {

// argv[0] is the program, argv[1] the command. Returns the exit status: the
// command's, 2 for an unknown or missing command, and 1 with a message when the
// command ran out of memory.
[[nodiscard]] int run_command_line(int argc, char** argv);

}  // namespace olvaren::cli

#endif
