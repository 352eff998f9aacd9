// eval_form, the evaluation statistics tool: picks the two differences files,
// the summary statistics file and, with probabilities, the probabilities and
// identifier files, names the results file and runs eval_stats on them. It is
// the only form of eval and one of the tools under the main menu.
#ifndef OLVAREN_APP_EVALUATION_EVAL_FORM_H
#define OLVAREN_APP_EVALUATION_EVAL_FORM_H

#include <array>
#include <string>

#include "app/shell/delineators.h"
#include "app/shell/ocomp_library.h"
#include "app/ui/ui.h"
#include "workflow/common/shared_state.h"
#include "workflow/evaluation/eval_messages.h"

namespace olvaren::evaluation {

class EvalForm : public ui::Form {
 public:
  // which: kStandalone for the program eval, whose identifier header box does
  // nothing and which has no message of its own for the identifier file.
  EvalForm(ui::Program& program, shell::SharedState& state, shell::OcompLibrary& library,
           EvalProgram which = EvalProgram::kSuite);

  // The seven controls that "Provide probabilities" shows and hides.
  [[nodiscard]] std::array<ui::Control*, 7> probability_controls();

  ui::Frame folder_column{*this, "folder_column", ""};
  ui::Frame Frame1{folder_column, "Frame1", "Working Directory"};
  ui::DirectoryList get_dir{Frame1, "get_dir"};
  ui::Frame Frame3{folder_column, "Frame3", "Valid value lower bound"};
  ui::TextBox set_na_bound{Frame3, "set_na_bound", "0"};
  ui::Frame Frame2{folder_column, "Frame2", "Results File"};
  ui::TextBox set_rfile{Frame2, "set_rfile"};
  ui::CheckBox calc_imp{folder_column, "calc_imp", "Imputations supplied"};
  ui::CommandButton go_calc{folder_column, "go_calc", "Calculate"};
  // Enabled after a successful Calculate: writes the report of those results
  // beside the results file and opens it in the browser.
  ui::CommandButton go_report{folder_column, "go_report", "Report"};
  ui::CommandButton go_out{folder_column, "go_out", "Exit"};
  ui::Picture Image1{folder_column, "Image1"};
  ui::Frame file_column{*this, "file_column", ""};
  ui::Label Label1{file_column, "Label1", "Perturbed differences"};
  ui::FileList set_pfile{file_column, "set_pfile"};
  ui::Label Label2{file_column, "Label2", "Edit/Impute differences"};
  ui::FileList set_efile{file_column, "set_efile"};
  ui::Label Label3{file_column, "Label3", "Summary Statistics"};
  ui::FileList set_sfile{file_column, "set_sfile"};
  ui::Frame probability_column{*this, "probability_column", ""};
  ui::CheckBox give_prob{probability_column, "give_prob", "Provide probabilities"};
  ui::Label prob_label{probability_column, "prob_label", "Probabilities File"};
  ui::FileList set_prob_file{probability_column, "set_prob_file"};
  ui::Label pf_del_label{probability_column, "pf_del_label", "Probabilities file delineator"};
  ui::ListBox pf_del_list{probability_column, "pf_del_list", shell::delineator_items()};
  ui::Label idfile_label{probability_column, "idfile_label", "Identifier File"};
  ui::FileList Set_idfile{probability_column, "Set_idfile"};
  ui::CheckBox id_header_set{probability_column, "id_header_set", "Identifier file Header"};

 protected:
  void on_load() override;

 private:
  void get_dir_change();
  void Set_idfile_click();
  void set_sfile_click();
  void give_prob_click();
  void set_na_bound_change();
  void go_out_click();
  void go_calc_click();
  void go_report_click();
  [[nodiscard]] std::array<ui::FileList*, 5> file_lists();

  shell::SharedState& state_;
  shell::OcompLibrary& library_;
  EvalProgram which_;
  // The files and the bound of the last successful Calculate, for its report.
  std::string report_results_;
  std::string report_pert_diff_;
  std::string report_imp_diff_;
  double report_na_bound_ = 0;
};

}  // namespace olvaren::evaluation

#endif
