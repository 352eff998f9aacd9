// Summary_form, the window of the summary statistics tool: the working folder,
// an options file or the data file, and "Calculate", which hands the
// description to es_stats and shows one message for its outcome.
#ifndef OLVAREN_APP_SUMMARY_SUMMARY_FORM_H
#define OLVAREN_APP_SUMMARY_SUMMARY_FORM_H

#include "app/shell/ocomp_library.h"
#include "app/summary/program_messages.h"
#include "app/summary/set_var_form.h"
#include "app/ui/ui.h"
#include "workflow/common/shared_state.h"
#include "workflow/summary/summary_calculation.h"

namespace olvaren::summary {

class SummaryForm : public ui::Form {
 public:
  SummaryForm(ui::Program& program, shell::SharedState& state, SetVarForm& set_var_form,
              shell::OcompLibrary& library);

  // "Run the summary statistics program" of the main menu: the working folder,
  // variable information from a file with bare names, the form shown.
  void run_from_menu();

  ui::Frame panes{*this, "panes", ""};
  ui::Frame Frame1{panes, "Frame1", "Working Directory"};
  ui::DirectoryList Dir_set{Frame1, "Dir_set"};
  ui::Frame file_frame{panes, "file_frame", "Options file"};
  ui::FileList File_set{file_frame, "File_set"};
  ui::Frame inputs{*this, "inputs", ""};
  ui::OptionButton set_file_input{inputs, "set_file_input", "Variable information from file"};
  ui::OptionButton set_form_input{inputs, "set_form_input", "Input/Edit Variable information "};
  ui::Frame opt_file_frame{*this, "opt_file_frame", "Options file name"};
  ui::TextBox set_inp_opt{opt_file_frame, "set_inp_opt"};
  ui::CommandButton load_inp_file{opt_file_frame, "load_inp_file", "load"};
  ui::Frame actions{*this, "actions", ""};
  ui::Picture Image1{actions, "Image1"};
  ui::CommandButton go_calc{actions, "go_calc", "Calculate"};
  ui::CommandButton go_end{actions, "go_end", "Exit"};

 protected:
  void on_load() override;

 private:
  void Dir_set_change();
  void set_form_input_click();
  void set_file_input_click();
  void File_set_click();
  void go_calc_click();
  void go_end_click();

  shell::SharedState& state_;
  SetVarForm& set_var_form_;
  shell::OcompLibrary& library_;
  ProgramMessages messages_;
};

}  // namespace olvaren::summary

#endif
