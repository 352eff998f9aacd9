// olvaren: the evaluation engines from the command line.
#include <cstdio>

#include "cli/command_runner.h"

int main(int argc, char** argv) {
  // Whole lines in the order written, when the standard and the error output
  // go to one place.
  std::setvbuf(stdout, nullptr, _IOLBF, BUFSIZ);
  return olvaren::cli::run_command_line(argc, argv);
}
