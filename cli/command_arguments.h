// The values that several commands take from their command line.
#ifndef OLVAREN_CLI_COMMAND_ARGUMENTS_H
#define OLVAREN_CLI_COMMAND_ARGUMENTS_H

#include <cstdint>
#include <optional>
#include <string_view>

namespace olvaren::cli {

// A whole text that is a number, read in the "C" locale; empty otherwise.
[[nodiscard]] std::optional<double> real_number(const char* text);

// The delineator code of "blank" (or "space"), "tab" or "comma"; empty for any
// other name.
[[nodiscard]] std::optional<std::int32_t> delineator_code(std::string_view name);

}  // namespace olvaren::cli

#endif
