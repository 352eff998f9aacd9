#include "app/evaluation/eval_program.h"

namespace olvaren::evaluation {

EvalStandaloneProgram::EvalStandaloneProgram(ui::Host& host, std::string library_folder)
    : program(host, kEvalProgramTitle),
      library(program, std::move(library_folder)),
      eval_form(program, state, library, EvalProgram::kStandalone) {
  program.set_main_form(eval_form);
}

}  // namespace olvaren::evaluation
