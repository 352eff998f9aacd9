// The program Odiff: the comparison tool alone, with its own shared state.
#ifndef OLVAREN_APP_COMPARISON_ODIFF_PROGRAM_H
#define OLVAREN_APP_COMPARISON_ODIFF_PROGRAM_H

#include <string>

#include "app/comparison/ocomp_form.h"
#include "app/shell/ocomp_library.h"
#include "app/ui/ui.h"
#include "workflow/common/shared_state.h"

namespace olvaren::comparison {

inline constexpr const char* kOdiffProgramTitle = "Odiff";

struct OdiffProgram {
  // library_folder: where ocomp_dll is looked for first (empty: the program's folder).
  explicit OdiffProgram(ui::Host& host, std::string library_folder = {});

  ui::Program program;
  shell::SharedState state;  // from_menu stays 0: Exit ends the program
  shell::OcompLibrary library;
  OcompForm Ocomp_form;
};

}  // namespace olvaren::comparison

#endif
