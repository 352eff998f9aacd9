// The header and value-label tables of a binary Stata file, of the releases
// before the tagged layout of 117, checked against the format's rules before
// ReadStat parses the file: ReadStat trusts the header's counts and names and
// the tables' names and counts, and reads past its own buffers on some
// damaged ones.
#ifndef OLVAREN_WORKFLOW_CONVERT_STATA_HEADER_H
#define OLVAREN_WORKFLOW_CONVERT_STATA_HEADER_H

#include <optional>
#include <string>

namespace olvaren::convert {

// What is wrong with the header or value-label tables of the Stata file at
// path, worded to follow the file's name ("is cut short: ..."); nothing when
// the file does not open, does not begin with a release byte from 104 to 116,
// or is sound.
[[nodiscard]] std::optional<std::string> binary_stata_header_problem(const std::string& path);

}  // namespace olvaren::convert

#endif
