// The main menu's "Run comparison program": the shared settings go into
// Ocomp_form, which is then shown.
#ifndef OLVAREN_APP_COMPARISON_RUN_COMPARISON_H
#define OLVAREN_APP_COMPARISON_RUN_COMPARISON_H

#include "app/comparison/ocomp_form.h"
#include "workflow/common/shared_state.h"

namespace olvaren::comparison {

// The Click of run_c: the working folder, the numbers of records and
// variables, both delineators and the header boxes, then the form is shown.
void run_c(shell::SharedState& state, OcompForm& form);

}  // namespace olvaren::comparison

#endif
