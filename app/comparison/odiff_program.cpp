#include "app/comparison/odiff_program.h"

namespace olvaren::comparison {

OdiffProgram::OdiffProgram(ui::Host& host, std::string library_folder)
    : program(host, kOdiffProgramTitle),
      library(program, std::move(library_folder)),
      Ocomp_form(program, state, library) {
  program.set_main_form(Ocomp_form);
}

}  // namespace olvaren::comparison
