// A field of the CSV files the tools write (tidy results, perturbation logs).
#ifndef OLVAREN_WORKFLOW_COMMON_CSV_FIELD_H
#define OLVAREN_WORKFLOW_COMMON_CSV_FIELD_H

#include <string>

namespace olvaren::shell {

// text as it stands, or in double quotes (inner quotes doubled) when it holds a
// comma, a quote or a line end, or starts or ends with a blank.
[[nodiscard]] std::string csv_field(const std::string& text);

}  // namespace olvaren::shell

#endif
