// The layout of a data file from its options file, or from the variable
// information that the options file put into the shared state.
#ifndef OLVAREN_WORKFLOW_PERTURB_STATE_LAYOUT_H
#define OLVAREN_WORKFLOW_PERTURB_STATE_LAYOUT_H

#include <optional>
#include <string>

#include "workflow/common/shared_state.h"
#include "workflow/perturb/perturbation_plan.h"

namespace olvaren::perturb {

[[nodiscard]] DataLayout layout_of(const shell::SharedState& state);

// The options file read into the layout of the data file it describes; a
// message, with the reader's, when it cannot be read or gives no usable
// delineator or number of records.
[[nodiscard]] std::optional<std::string> read_layout(const std::string& options_file,
                                                     DataLayout& layout);

}  // namespace olvaren::perturb

#endif
