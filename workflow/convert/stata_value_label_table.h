// A value-label table of a Stata file checked before ReadStat reads it, for
// the binary releases and the tagged layout alike: ReadStat hands the table's
// name and each label on as pointers into its buffers, and trusts the counts.
#ifndef OLVAREN_WORKFLOW_CONVERT_STATA_VALUE_LABEL_TABLE_H
#define OLVAREN_WORKFLOW_CONVERT_STATA_VALUE_LABEL_TABLE_H

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "workflow/convert/stata_file_bytes.h"

namespace olvaren::convert {

// What is wrong with the name of the table ("value-label table 2") in its
// field of width bytes: it is read up to a zero byte within the field.
[[nodiscard]] std::optional<std::string> table_name_problem(const unsigned char* name,
                                                            std::size_t width,
                                                            const std::string& table);

// What is wrong with the table_length bytes of the table from the reading's
// place, which the file holds: the counts of labels and text fit them, no
// label begins before the text and the text ends with a zero byte. Worded to
// follow the file's name ("is damaged: ...").
[[nodiscard]] std::optional<std::string> table_text_problem(StataFileBytes& bytes, bool most_first,
                                                            const std::string& table,
                                                            std::uint64_t table_length);

}  // namespace olvaren::convert

#endif
