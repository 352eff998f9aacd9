// What every writer of the tools asks before it creates or replaces a file:
// whether the output is one of the files its run reads, and whether an
// existing file holds something other than what the writer writes. The
// engines keep their own check; the command-line tool and the forms use this.
#ifndef OLVAREN_WORKFLOW_COMMON_OUTPUT_GUARD_H
#define OLVAREN_WORKFLOW_COMMON_OUTPUT_GUARD_H

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace olvaren::shell {

// The position in inputs of the first file that output names: the same file on
// disk, however the two names are spelled (a second name, "./", a link).
// Empty names are passed over; nothing when output names none of them.
[[nodiscard]] std::optional<std::size_t> input_named_by(const std::string& output,
                                                        const std::vector<std::string>& inputs);

// True when the file exists, is not empty and its first line does not begin
// with heading: it holds something else, which the writer of heading's files
// must not replace.
[[nodiscard]] bool holds_other_than(const std::string& path, std::string_view heading);

}  // namespace olvaren::shell

#endif
