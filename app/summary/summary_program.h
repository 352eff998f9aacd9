// The program Osummary: the summary statistics tool alone, starting with
// Summary_form. Without a main menu from_menu stays 0, so "Exit" ends it.
#ifndef OLVAREN_APP_SUMMARY_SUMMARY_PROGRAM_H
#define OLVAREN_APP_SUMMARY_SUMMARY_PROGRAM_H

#include <string>

#include "app/shell/ocomp_library.h"
#include "app/summary/set_var_form.h"
#include "app/summary/summary_form.h"
#include "app/ui/ui.h"
#include "workflow/common/shared_state.h"

namespace olvaren::summary {

inline constexpr const char* kSummaryProgramTitle = "Osummary";

class SummaryProgram {
 public:
  // library_folder: where ocomp_dll is looked for first (empty: the program's folder).
  explicit SummaryProgram(ui::Host& host, std::string library_folder = {});

  // Shows Summary_form, whose Load loads set_var_form hidden.
  void start();

  ui::Program program;
  shell::SharedState state;
  shell::OcompLibrary library;
  SummaryForm Summary_form;
  SetVarForm set_var_form;
};

}  // namespace olvaren::summary

#endif
