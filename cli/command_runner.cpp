#include "cli/command_runner.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "cli/commands.h"

namespace olvaren::cli {
namespace {

constexpr int kUsageError = 2;
constexpr int kCommandFailed = 1;

void print_usage(std::FILE* out) {
  std::fprintf(out, "usage: olvaren COMMAND [ARGUMENTS]\n\ncommands:\n");
  for (const Command* command = kCommands; command->name != nullptr; ++command) {
    std::fprintf(out, "  %-10s %s\n", command->name, command->summary);
  }
  std::fprintf(out, "\n'olvaren COMMAND --help' describes a command.\n");
}

// The command, with an allocation that fails anywhere in it (a line, a page or
// a list too large for the memory there is) turned into a message.
int run_guarded(const Command& command, int argc, char** argv) {
  try {
    return command.run(argc, argv);
  } catch (const std::bad_alloc&) {
    std::fprintf(stderr, "olvaren %s: not enough memory to finish the command\n", command.name);
  }
  return kCommandFailed;
}

}  // namespace

int run_command_line(int argc, char** argv) {
  if (argc < 2) {
    print_usage(stderr);
    return kUsageError;
  }
  if (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "help") == 0) {
    print_usage(stdout);
    return 0;
  }
  for (const Command* command = kCommands; command->name != nullptr; ++command) {
    if (std::strcmp(argv[1], command->name) == 0) return run_guarded(*command, argc - 2, argv + 2);
  }
  std::fprintf(stderr, "olvaren: unknown command '%s'\n\n", argv[1]);
  print_usage(stderr);
  return kUsageError;
}

}  // namespace olvaren::cli
