#include "app/summary/summary_form.h"

#include <optional>

#include "app/shell/converted_pick.h"
#include "app/shell/main_menu_form.h"
#include "workflow/summary/file_names.h"
#include "workflow/summary/output_checks.h"

namespace olvaren::summary {
namespace {

// A folder's path as work_path holds it: without a trailing separator, so the
// root gives an empty path.
std::string without_trailing_separator(std::string path) {
  if (!path.empty() && (path.back() == '/' || path.back() == kPathSeparator)) path.pop_back();
  return path;
}

}  // namespace

SummaryForm::SummaryForm(ui::Program& program, shell::SharedState& state, SetVarForm& set_var_form,
                         shell::OcompLibrary& library)
    : Form(program, "Summary_form", "Olvaren Data Summary Program"),
      state_(state),
      set_var_form_(set_var_form),
      library_(library),
      messages_(program) {
  panes.set_arrangement(ui::Arrangement::kRow);
  actions.set_arrangement(ui::Arrangement::kRow);
  opt_file_frame.set_arrangement(ui::Arrangement::kRow);
  set_file_input.set_value(true);
  File_set.set_path(Dir_set.path());

  Dir_set.on_change = [this] { Dir_set_change(); };
  set_inp_opt.on_change = [this] { state_.options_load_name = set_inp_opt.text(); };
  set_form_input.on_click = [this] { set_form_input_click(); };
  set_file_input.on_click = [this] { set_file_input_click(); };
  File_set.on_click = [this] { File_set_click(); };
  load_inp_file.on_click = [this] { (void)set_var_form_.read_options_file(); };
  go_calc.on_click = [this] { go_calc_click(); };
  go_end.on_click = [this] { go_end_click(); };
}

void SummaryForm::on_load() {
  state_.num_vars = 0;
  state_.num_obs = 0;
  state_.data_file_name.clear();
  state_.work_path = without_trailing_separator(Dir_set.path());
  state_.use_weights = 0;
  state_.delin_code = -1;
  state_.header_flag = 0;
  // The editor is loaded with this form: its delineator list and weights.
  set_var_form_.load();
  set_var_form_.delin_lst.clear();
  for (const char* entry : {"Space", "Tab", "Comma"}) set_var_form_.delin_lst.add_item(entry);
  set_var_form_.set_no_wts.set_value(true);
  set_var_form_.get_wts_var.set_value(false);
  set_var_form_.get_wts_file.set_value(false);
  state_.info_from_file = 1;
  set_var_form_.hide();
  state_.names_hold_path = 1;
}

void SummaryForm::run_from_menu() {
  shell::position_working_folder(state_, Dir_set, nullptr);
  state_.info_from_file = 1;
  state_.names_hold_path = 0;
  set_var_form_.hide();
  show();
  set_file_input.set_value(true);
}

void SummaryForm::Dir_set_change() {
  File_set.set_path(Dir_set.path());
  state_.work_path = without_trailing_separator(Dir_set.path());
}

void SummaryForm::set_form_input_click() {
  set_var_form_.show();
  set_file_input.set_value(false);
  set_inp_opt.set_visible(false);
  opt_file_frame.set_visible(false);
  file_frame.set_caption("Base data file");
  state_.info_from_file = 0;
}

void SummaryForm::set_file_input_click() {
  set_var_form_.hide();
  set_form_input.set_value(false);
  set_inp_opt.set_visible(true);
  opt_file_frame.set_visible(true);
  load_inp_file.set_visible(true);
  file_frame.set_caption("Option file");
  state_.info_from_file = 1;
}

void SummaryForm::File_set_click() {
  if (state_.info_from_file == 0) {
    // A file of a statistics package becomes its converted data file, and the
    // editor shows the description the file carries.
    const shell::PickedFile picked = shell::convert_picked_file(File_set, program());
    if (picked == shell::PickedFile::kConverted) (void)set_var_form_.read_options_file();
    if (picked != shell::PickedFile::kAsItIs) return;
  }
  const std::string name = picked_name(state_, File_set.file_name());
  if (state_.info_from_file == 1) {
    state_.options_load_name = name;
    set_inp_opt.set_text(name);
    state_.options_save_name = name;
    set_var_form_.opt_file_name.set_text(name);
    return;
  }
  state_.data_file_name = name;
  state_.picked_data_file = full_name(state_, name);
  const DefaultNames defaults = default_names(name);
  state_.options_save_name = defaults.options_file;
  set_var_form_.opt_file_name.set_text(defaults.options_file);
  state_.options_load_name = defaults.options_file;
  set_inp_opt.set_text(defaults.options_file);
  state_.sum_file_name = defaults.sum_file;
  set_var_form_.set_sum_file.set_text(defaults.sum_file);
}

void SummaryForm::go_calc_click() {
  if (!check_calculation(state_, messages_)) return;
  const CalculationFiles files = calculation_files(state_);
  if (const Clash clash = summary_file_clash(files, state_.use_weights); clash != Clash::kNone) {
    return program().message(summary_file_message(clash));
  }
  std::optional<SummaryErrorPair> err;
  {
    // The call is synchronous; the busy cursor says so while it runs.
    const ui::BusyCursor busy(program());
    err = run_es_stats(state_, files, library_);
  }
  // Without the library the program has said so and ended.
  if (!err) return;
  program().message(calculation_message(*err));
}

void SummaryForm::go_end_click() {
  if (state_.from_menu != 1) {
    program().end();
    return;
  }
  // The evaluation tool takes the bare name of the summary statistics file.
  state_.sum_file_name = bare_name(state_.sum_file_name);
  hide();
  if (ui::Form* eval_form = program().find_form("eval_form")) eval_form->hide();
}

}  // namespace olvaren::summary
