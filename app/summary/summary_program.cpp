#include "app/summary/summary_program.h"

namespace olvaren::summary {

SummaryProgram::SummaryProgram(ui::Host& host, std::string library_folder)
    : program(host, kSummaryProgramTitle),
      library(program, std::move(library_folder)),
      Summary_form(program, state, set_var_form, library),
      set_var_form(program, state) {
  program.set_main_form(Summary_form);
}

void SummaryProgram::start() { Summary_form.show(); }

}  // namespace olvaren::summary
