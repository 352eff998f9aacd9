// The layout of a data file from the variable information that its options
// file put into the shared state.
#ifndef OLVAREN_WORKFLOW_PERTURB_STATE_LAYOUT_H
#define OLVAREN_WORKFLOW_PERTURB_STATE_LAYOUT_H

#include "workflow/common/shared_state.h"
#include "workflow/perturb/perturbation_plan.h"

namespace olvaren::perturb {

[[nodiscard]] DataLayout layout_of(const shell::SharedState& state);

}  // namespace olvaren::perturb

#endif
