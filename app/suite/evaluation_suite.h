// Every form of the program Olvaren_evaluation, the state they share and the
// library they call. Each tool adds its forms here, attached to the main menu.
#ifndef OLVAREN_APP_SUITE_EVALUATION_SUITE_H
#define OLVAREN_APP_SUITE_EVALUATION_SUITE_H

#include <string>

#include "app/comparison/ocomp_form.h"
#include "app/evaluation/eval_form.h"
#include "app/shell/main_menu_form.h"
#include "app/shell/ocomp_library.h"
#include "app/summary/set_var_form.h"
#include "app/summary/summary_form.h"
#include "app/ui/ui.h"
#include "workflow/common/shared_state.h"

namespace olvaren::shell {

inline constexpr const char* kEvaluationProgramTitle = "Olvaren_evaluation";

class EvaluationSuite {
 public:
  // library_folder: where ocomp_dll is looked for first (empty: the program's folder).
  explicit EvaluationSuite(ui::Host& host, std::string library_folder = {});

  // Shows the main menu, whose Load loads every tool form hidden.
  void start();

  ui::Program program;
  SharedState state;
  OcompLibrary library;
  MainMenuForm Main_menu_form;
  // The tool forms follow here, each attached to the menu in the constructor.
  summary::SummaryForm Summary_form;
  summary::SetVarForm set_var_form;
  comparison::OcompForm Ocomp_form;
  evaluation::EvalForm eval_form;
};

}  // namespace olvaren::shell

#endif
