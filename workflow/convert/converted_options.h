// The options file of a converted data file, written through the summary
// tool's options-file writer: its records, variables, comma delineator, header
// line, bound, weights variable and every column's name, type and codes. File
// names are written relative to the options file's folder.
#ifndef OLVAREN_WORKFLOW_CONVERT_CONVERTED_OPTIONS_H
#define OLVAREN_WORKFLOW_CONVERT_CONVERTED_OPTIONS_H

#include <cstdint>
#include <optional>
#include <string>

#include "workflow/convert/column_plan.h"

namespace olvaren::convert {

// A message when the writer refuses the description or cannot write the file.
[[nodiscard]] std::optional<std::string> write_converted_options(const std::string& data_file,
                                                                 const std::string& options_file,
                                                                 const ColumnPlan& plan,
                                                                 std::int64_t records,
                                                                 double na_bound);

}  // namespace olvaren::convert

#endif
