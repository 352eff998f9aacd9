#include "app/suite/evaluation_suite.h"

#include "app/comparison/run_comparison.h"
#include "app/evaluation/run_evaluation.h"

namespace olvaren::shell {

EvaluationSuite::EvaluationSuite(ui::Host& host, std::string library_folder)
    : program(host, kEvaluationProgramTitle),
      library(program, std::move(library_folder)),
      Main_menu_form(program, state),
      Summary_form(program, state, set_var_form, library),
      set_var_form(program, state),
      Ocomp_form(program, state, library),
      eval_form(program, state, library) {
  program.set_main_form(Main_menu_form);
  Main_menu_form.attach_tool(MenuTool::kSummary, {&Summary_form, &set_var_form},
                             [this] { Summary_form.run_from_menu(); });
  Main_menu_form.attach_tool(MenuTool::kComparison, {&Ocomp_form},
                             [this] { comparison::run_c(state, Ocomp_form); });
  Main_menu_form.attach_tool(MenuTool::kEvaluation, {&eval_form},
                             [this] { evaluation::run_e(state, eval_form); });
}

void EvaluationSuite::start() { Main_menu_form.show(); }

}  // namespace olvaren::shell
