#include "cli/failure_output.h"

#include <cstdio>

namespace olvaren::cli {

void print_failure(const std::string& message, const std::string& explanation) {
  std::fflush(stdout);
  std::fprintf(stderr, "%s\n", with_explanation(message, explanation).c_str());
  std::fflush(stderr);
}

std::string with_explanation(const std::string& message, const std::string& explanation) {
  return explanation.empty() ? message : message + "\n" + explanation;
}

void print_notice(const std::string& text) {
  std::fflush(stdout);
  std::fprintf(stderr, "%s\n", text.c_str());
  std::fflush(stderr);
}

}  // namespace olvaren::cli
