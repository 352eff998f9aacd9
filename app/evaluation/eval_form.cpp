#include "app/evaluation/eval_form.h"

#include <optional>
#include <string>
#include <vector>

#include "app/shell/converted_pick.h"
#include "app/shell/folder_names.h"
#include "workflow/common/number_text.h"
#include "workflow/common/output_guard.h"
#include "workflow/evaluation/results_file_name.h"
#include "workflow/report/html_report.h"

namespace olvaren::evaluation {

EvalForm::EvalForm(ui::Program& program, shell::SharedState& state, shell::OcompLibrary& library,
                   EvalProgram which)
    : Form(program, "eval_form", "Olvaren Evaluation Statistics"),
      state_(state),
      library_(library),
      which_(which) {
  set_arrangement(ui::Arrangement::kRow);
  for (ui::Control* control : probability_controls()) control->set_visible(false);
  calc_imp.set_value(ui::CheckValue::kChecked);  // before its Click is wired: raises nothing

  get_dir.on_change = [this] { get_dir_change(); };
  set_pfile.on_click = [this] { state_.pert_diff_file = set_pfile.file_name(); };
  set_efile.on_click = [this] { state_.imp_diff_file = set_efile.file_name(); };
  Set_idfile.on_click = [this] { Set_idfile_click(); };
  set_prob_file.on_click = [this] { state_.prob_file = set_prob_file.file_name(); };
  set_sfile.on_click = [this] { set_sfile_click(); };
  set_rfile.on_change = [this] { state_.eval_results_file = set_rfile.text(); };
  give_prob.on_click = [this] { give_prob_click(); };
  pf_del_list.on_click = [this] {
    if (const auto code = shell::delineator_code(pf_del_list.selected_text())) {
      state_.prob_delin_code = *code;
    }
  };
  // The standalone program's box has no Click: its identifier files have no header.
  if (which_ == EvalProgram::kSuite) {
    id_header_set.on_click = [this] { state_.id_header_flag = id_header_set.checked() ? 1 : 0; };
  }
  calc_imp.on_click = [this] { state_.imp_flag = calc_imp.value_code() != 0 ? 1 : 0; };
  set_na_bound.on_change = [this] { set_na_bound_change(); };
  go_calc.on_click = [this] { go_calc_click(); };
  go_report.set_enabled(false);
  go_report.on_click = [this] { go_report_click(); };
  go_out.on_click = [this] { go_out_click(); };
}

std::array<ui::Control*, 7> EvalForm::probability_controls() {
  return {&set_prob_file, &prob_label,    &Set_idfile, &pf_del_label,
          &idfile_label,  &id_header_set, &pf_del_list};
}

std::array<ui::FileList*, 5> EvalForm::file_lists() {
  return {&set_pfile, &set_efile, &set_sfile, &Set_idfile, &set_prob_file};
}

void EvalForm::on_load() {
  state_.work_path = shell::without_trailing_separator(get_dir.path());
  for (ui::FileList* list : file_lists()) list->set_path(get_dir.path());
  state_.pert_diff_file.clear();
  state_.imp_diff_file.clear();
  state_.sum_file_name.clear();
  state_.prob_file.clear();
  state_.eval_results_file.clear();
  state_.id_file.clear();
  state_.prob_flag = 0;
  state_.imp_flag = 1;
}

void EvalForm::get_dir_change() {
  state_.work_path = shell::without_trailing_separator(get_dir.path());
  for (ui::FileList* list : file_lists()) list->set_path(get_dir.path());
}

void EvalForm::Set_idfile_click() {
  // A file of a statistics package is converted and its converted data file,
  // which has a header line, picked instead.
  const shell::PickedFile picked = shell::convert_picked_file(
      Set_idfile, program(), {&set_pfile, &set_efile, &set_sfile, &set_prob_file});
  if (picked == shell::PickedFile::kConverted) id_header_set.set_value(ui::CheckValue::kChecked);
  if (picked != shell::PickedFile::kAsItIs) return;
  state_.id_file = Set_idfile.file_name();
}

void EvalForm::set_sfile_click() {
  state_.sum_file_name = set_sfile.file_name();
  state_.eval_results_file = results_file_name_for(state_.sum_file_name);
  set_rfile.set_text(state_.eval_results_file);
}

void EvalForm::give_prob_click() {
  const bool shown = give_prob.checked();
  for (ui::Control* control : probability_controls()) control->set_visible(shown);
  if (shown && which_ == EvalProgram::kSuite) state_.id_header_flag = 0;
  state_.prob_flag = shown ? 1 : 0;
}

void EvalForm::set_na_bound_change() {
  if (set_na_bound.text().empty()) return;
  // A number beyond the range of a double leaves the bound as it was.
  if (const std::optional<double> bound = shell::real_value(set_na_bound.text())) {
    state_.na_bound = *bound;
  }
}

void EvalForm::go_out_click() {
  if (state_.from_menu == 1) {
    hide();
  } else {
    program().end();
  }
}

void EvalForm::go_calc_click() {
  // Whatever this Calculate gives, the report of an earlier one is no longer the
  // report of the results file.
  go_report.set_enabled(false);
  if (state_.pert_diff_file.empty()) return program().message("Set perturbed differnces file");
  if (state_.imp_diff_file.empty()) return program().message("Set edit/impute differnces file");
  if (state_.sum_file_name.empty()) return program().message("Set summary statistics file");
  if (state_.prob_flag == 1 && state_.prob_file.empty()) {
    return program().message("Set probabilities file");
  }
  if (state_.prob_flag == 1 && state_.id_file.empty()) {
    return program().message("Set identifiers file");
  }
  // The names are the files the lists show: work_path follows whichever tool
  // moved to a folder last, and the five lists always show one folder.
  const auto full = [this](const std::string& name) {
    return shell::in_folder(set_pfile.path(), name);
  };
  const std::string pert_diff = full(state_.pert_diff_file);
  const std::string imp_diff = full(state_.imp_diff_file);
  const std::string summary = full(state_.sum_file_name);
  const std::string results = full(state_.eval_results_file);
  const std::string probabilities = state_.prob_file.empty() ? "" : full(state_.prob_file);
  const std::string identifiers = full(state_.id_file);
  // The engine refuses a results file that is an input too; the form says which.
  const bool with_probabilities = state_.prob_flag == 1;
  const std::vector<std::string> inputs = {pert_diff, imp_diff, summary,
                                           with_probabilities ? probabilities : std::string(),
                                           with_probabilities ? identifiers : std::string()};
  if (const std::optional<std::size_t> input = shell::input_named_by(results, inputs)) {
    return program().message(results_file_is_input_message(static_cast<EvalInput>(*input)));
  }
  EvaluationRequest request;
  request.pert_diff_file = pert_diff.c_str();
  request.imp_diff_file = imp_diff.c_str();
  request.sum_file = summary.c_str();
  request.results_file = results.c_str();
  request.prob_flag = state_.prob_flag;
  request.prob_file = probabilities.c_str();
  request.id_file = identifiers.c_str();
  request.prob_delin = state_.prob_delin_code;
  request.id_header = state_.id_header_flag;
  request.imp_flag = state_.imp_flag;
  request.na_bound = state_.na_bound;
  std::optional<ErrorPair> outcome;
  {
    const ui::BusyCursor busy(program());
    outcome = library_.evaluate(request);
  }
  if (!outcome) return;  // no library: the program has ended
  if (outcome->code < 1) {
    report_results_ = results;
    report_pert_diff_ = pert_diff;
    report_imp_diff_ = imp_diff;
    report_na_bound_ = state_.na_bound;
    go_report.set_enabled(true);
  }
  program().message(eval_message(outcome->code, outcome->item, which_));
}

void EvalForm::go_report_click() {
  const std::string page = report::default_report_name(report_results_);
  // A file of the report's name is replaced only when it is an earlier report.
  if (shell::holds_other_than(page, "<!DOCTYPE html>")) {
    return program().message("Report not written: " + page +
                             " holds something else; move or rename it");
  }
  if (const std::optional<std::string> problem = report::write_report(
          {report_results_, report_pert_diff_, report_imp_diff_}, report_na_bound_, page)) {
    return program().message("Report not written: " + *problem);
  }
  if (!program().open_document(page)) program().message("Report written to " + page);
}

}  // namespace olvaren::evaluation
