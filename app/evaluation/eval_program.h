// The program eval: the evaluation tool alone, with its own shared state.
#ifndef OLVAREN_APP_EVALUATION_EVAL_PROGRAM_H
#define OLVAREN_APP_EVALUATION_EVAL_PROGRAM_H

#include <string>

#include "app/evaluation/eval_form.h"
#include "app/shell/ocomp_library.h"
#include "app/ui/ui.h"
#include "workflow/common/shared_state.h"

namespace olvaren::evaluation {

inline constexpr const char* kEvalProgramTitle = "eval";

struct EvalStandaloneProgram {
  // library_folder: where ocomp_dll is looked for first (empty: the program's folder).
  explicit EvalStandaloneProgram(ui::Host& host, std::string library_folder = {});

  ui::Program program;
  shell::SharedState state;  // from_menu stays 0: Exit ends the program
  shell::OcompLibrary library;
  EvalForm eval_form;
};

}  // namespace olvaren::evaluation

#endif
