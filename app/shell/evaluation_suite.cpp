#include "app/shell/evaluation_suite.h"

namespace olvaren::shell {

EvaluationSuite::EvaluationSuite(ui::Host& host, std::string library_folder)
    : program(host, kEvaluationProgramTitle),
      library(program, std::move(library_folder)),
      Main_menu_form(program, state) {
  program.set_main_form(Main_menu_form);
}

void EvaluationSuite::start() { Main_menu_form.show(); }

}  // namespace olvaren::shell
