#include "app/shell/evaluation_suite.h"

namespace olvaren::shell {

EvaluationSuite::EvaluationSuite(ui::Host& host, std::string library_folder)
    : program(host, kEvaluationProgramTitle),
      library(program, std::move(library_folder)),
      Main_menu_form(program, state),
      Summary_form(program, state, set_var_form, library),
      set_var_form(program, state) {
  program.set_main_form(Main_menu_form);
  Main_menu_form.attach_tool(MenuTool::kSummary, {&Summary_form, &set_var_form},
                             [this] { Summary_form.run_from_menu(); });
}

void EvaluationSuite::start() { Main_menu_form.show(); }

}  // namespace olvaren::shell
