// A Stata file of the tagged layout (releases 117, 118 and 119) walked as
// ReadStat reads it, before ReadStat parses it: ReadStat hands the names of
// value labels, the labels and the long strings on as pointers into its
// buffers, and trusts the release and the counts of a value-label table,
// reading past its buffers on some damaged ones.
#ifndef OLVAREN_WORKFLOW_CONVERT_STATA_TAGGED_HEADER_H
#define OLVAREN_WORKFLOW_CONVERT_STATA_TAGGED_HEADER_H

#include <optional>
#include <string>

namespace olvaren::convert {

// What is wrong with the Stata file at path of the tagged layout, worded to
// follow the file's name ("is damaged: ..."); nothing when the file does not
// open, does not begin with "<stata_dta>", is sound, or has a fault that
// ReadStat meets first and refuses the file for itself.
[[nodiscard]] std::optional<std::string> tagged_stata_header_problem(const std::string& path);

}  // namespace olvaren::convert

#endif
