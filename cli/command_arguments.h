// The values that several commands take from their command line.
#ifndef OLVAREN_CLI_COMMAND_ARGUMENTS_H
#define OLVAREN_CLI_COMMAND_ARGUMENTS_H

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace olvaren::cli {

// A whole text that is a number, read in the "C" locale; empty otherwise.
[[nodiscard]] std::optional<double> real_number(const char* text);

// real_number, refusing NaN and the infinities (a bound must be finite).
[[nodiscard]] std::optional<double> finite_number(const char* text);

// The delineator code of "blank" (or "space"), "tab" or "comma"; empty for any
// other name.
[[nodiscard]] std::optional<std::int32_t> delineator_code(std::string_view name);

// The number of a --threads option: a whole number from 1 to 1024.
[[nodiscard]] std::optional<unsigned> thread_count(const char* text);

// --threads and its number (text null when the command line ends there), into
// threads; a message when it is not usable.
[[nodiscard]] std::optional<std::string> take_threads(const char* text, unsigned& threads);

// A message when path names a file that exists but is no regular file (a pipe,
// a device, a folder), which a command that reads its input more than once
// cannot take; what says which input it is.
[[nodiscard]] std::optional<std::string> not_readable_twice(const std::string& path,
                                                            const char* what);

}  // namespace olvaren::cli

#endif
