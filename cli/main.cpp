// olvaren: the evaluation engines from the command line.
#include <cstdio>
#include <cstring>

#include "cli/commands.h"

namespace {

void print_usage(std::FILE* out) {
  std::fprintf(out, "usage: olvaren COMMAND [ARGUMENTS]\n\ncommands:\n");
  for (const olvaren::cli::Command* command = olvaren::cli::kCommands; command->name != nullptr;
       ++command) {
    std::fprintf(out, "  %-10s %s\n", command->name, command->summary);
  }
  std::fprintf(out, "\n'olvaren COMMAND --help' describes a command.\n");
}

}  // namespace

int main(int argc, char** argv) {
  // Whole lines in the order written, when the standard and the error output
  // go to one place.
  std::setvbuf(stdout, nullptr, _IOLBF, BUFSIZ);
  if (argc < 2) {
    print_usage(stderr);
    return 2;
  }
  if (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "help") == 0) {
    print_usage(stdout);
    return 0;
  }
  for (const olvaren::cli::Command* command = olvaren::cli::kCommands; command->name != nullptr;
       ++command) {
    if (std::strcmp(argv[1], command->name) == 0) return command->run(argc - 2, argv + 2);
  }
  std::fprintf(stderr, "olvaren: unknown command '%s'\n\n", argv[1]);
  print_usage(stderr);
  return 2;
}
