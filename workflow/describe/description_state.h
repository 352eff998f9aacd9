// A data file's description as the shared state that the summary tool's
// options-file writer saves.
#ifndef OLVAREN_WORKFLOW_DESCRIBE_DESCRIPTION_STATE_H
#define OLVAREN_WORKFLOW_DESCRIBE_DESCRIPTION_STATE_H

#include <string>

#include "workflow/common/shared_state.h"
#include "workflow/describe/data_description.h"

namespace olvaren::scripted {

// The names as the options file is to hold them (with their folders), the
// description's numbers, delineator, header, bound and weights, and each
// variable's name, type and category codes.
[[nodiscard]] shell::SharedState description_state(const DataDescription& description,
                                                   const std::string& data_file,
                                                   const std::string& options_file,
                                                   const std::string& sum_file);

}  // namespace olvaren::scripted

#endif
