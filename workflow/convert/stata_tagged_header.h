// The header, map and value-label tables of a Stata file of the tagged layout
// (releases 117, 118 and 119), checked against the format's rules before
// ReadStat parses the file: ReadStat trusts their names and offsets, and reads
// past its own buffers on some damaged ones.
#ifndef OLVAREN_WORKFLOW_CONVERT_STATA_TAGGED_HEADER_H
#define OLVAREN_WORKFLOW_CONVERT_STATA_TAGGED_HEADER_H

#include <optional>
#include <string>

namespace olvaren::convert {

// What is wrong with the Stata file at path of the tagged layout, worded to
// follow the file's name ("is damaged: ..."); nothing when the file does not
// open, does not begin with "<stata_dta>", or is sound as far as checked.
[[nodiscard]] std::optional<std::string> tagged_stata_header_problem(const std::string& path);

}  // namespace olvaren::convert

#endif
