// The main menu's "Run evaluation statistics program": the files the other
// tools wrote are preselected in eval_form, which is then shown.
#ifndef OLVAREN_APP_EVALUATION_RUN_EVALUATION_H
#define OLVAREN_APP_EVALUATION_RUN_EVALUATION_H

#include "app/evaluation/eval_form.h"
#include "workflow/common/shared_state.h"

namespace olvaren::evaluation {

// The Click of run_e: the working folder, the differences and identifier
// files, the probabilities delineator, the summary statistics file (whose
// Click names the results file) and the bound, then the form is shown.
void run_e(shell::SharedState& state, EvalForm& form);

}  // namespace olvaren::evaluation

#endif
